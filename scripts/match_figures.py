#!/usr/bin/env python3
"""Figures of a recorded practice match (scripts/team_match.sh), read from the field's truth:
goals, shots, kicks, passes completed and intercepted, offside calls, drop balls, set plays and
how long each took, and each player's share of cycles with a body command after kick-off (the
steps of a stoppage, where time stands still, are one cycle).
    scripts/match_figures.py RECORD_FILE [STEP_MS]"""
import math
import re
import sys

record = sys.argv[1]
step_ms = float(sys.argv[2]) if len(sys.argv) > 2 else 100.0
rows = [line.rstrip('\n').split('\t') for line in open(record, errors='replace')]
rows = [r for r in rows if len(r) >= 4]

num = r'(-?[0-9.e+-]+)'
steps = []
for r in rows:
    if r[1] != 'truth' or r[2] != 'L1':
        continue
    t = r[3]
    m = re.match(r'\(fullstate (\d+) \(pmode ([a-z_]+)\).*?\(score (\d+) (\d+)\) \(ball ' + ' '.join([num] * 4) + r'\)', t)
    if not m:
        continue
    players = {}
    for pm in re.finditer(r'\(([lr])_(\d+) ' + ' '.join([num] * 5), t):
        players[pm.group(1) + pm.group(2)] = (float(pm.group(3)), float(pm.group(4)))
    steps.append(dict(time=int(m.group(1)), mode=m.group(2), score=(int(m.group(3)), int(m.group(4))),
                      ball=(float(m.group(5)), float(m.group(6))), bvel=(float(m.group(7)), float(m.group(8))),
                      players=players))

# Kicks: the ball's velocity changes more than its decay explains, next to a player.
kicks = []
for i in range(1, len(steps)):
    a, b = steps[i - 1], steps[i]
    if a['mode'] != 'play_on' and not a['mode'].startswith(('kick_', 'free_', 'corner_', 'goal_kick')):
        continue
    ex = (a['bvel'][0] * 0.94, a['bvel'][1] * 0.94)
    dv = math.hypot(b['bvel'][0] - ex[0], b['bvel'][1] - ex[1])
    if dv < 0.12:
        continue
    near = [(math.dist(p, a['ball']), k) for k, p in a['players'].items()]
    if not near:
        continue
    d, who = min(near)
    if d > 1.3:
        continue
    kicks.append(dict(i=i, who=who, ball=a['ball'], vel=b['bvel']))

def is_shot(k):
    side = 1.0 if k['who'][0] == 'l' else -1.0
    (x, y), (vx, vy) = k['ball'], k['vel']
    if side * x < 25 or side * vx <= 0.5:
        return False
    t = (side * 52.5 - x) / vx
    return abs(y + vy * t) < 10.0

shots = {'l': 0, 'r': 0}
passes = {'l': [0, 0], 'r': [0, 0]}
for j, k in enumerate(kicks):
    team = k['who'][0]
    if is_shot(k):
        shots[team] += 1
        continue
    if j + 1 < len(kicks):
        nxt = kicks[j + 1]
        if nxt['who'] == k['who']:
            continue  # a dribble touch
        passes[team][0 if nxt['who'][0] == team else 1] += 1

modes = []
for s in steps:
    if not modes or modes[-1][0] != s['mode']:
        modes.append([s['mode'], 0])
    modes[-1][1] += 1
drops = sum(1 for r in rows if r[1] == 'recv' and r[2] == 'L1' and 'referee drop_ball' in r[3])
final = steps[-1]['score'] if steps else (0, 0)
print(f"steps {len(steps)} score {final[0]}-{final[1]}")
print(f"shots l {shots['l']} r {shots['r']}; kicks {len(kicks)}")
print(f"passes completed/intercepted l {passes['l'][0]}/{passes['l'][1]} r {passes['r'][0]}/{passes['r'][1]}")
print(f"offside calls {sum(1 for m in modes if m[0].startswith('offside'))}; drop balls {drops}")

# Each offside call against a side, with the pass that caused it: the side's last kick before the
# call, from where to the offside player (the ball is set where he stood).
for i in range(1, len(steps)):
    mode = steps[i]['mode']
    if not mode.startswith('offside') or steps[i - 1]['mode'] == mode:
        continue
    side = mode[-1]
    before = [k for k in kicks if k['i'] < i and k['who'][0] == side]
    at = steps[i]['ball']
    if before:
        k = before[-1]
        print(f"offside {side} at cycle {steps[i]['time']}: pass by {k['who']} at cycle {steps[k['i']]['time']} "
              f"from ({k['ball'][0]:.1f}, {k['ball'][1]:.1f}) to the player at ({at[0]:.1f}, {at[1]:.1f})")
    else:
        print(f"offside {side} at cycle {steps[i]['time']}: no kick of the side before it")
first_goal = next((s['time'] for s in steps if s['mode'].startswith('goal_') and not s['mode'].startswith('goal_kick')), None)
print(f"first goal at cycle {first_goal}")
set_plays = {}
for mode, n in modes:
    if mode.startswith(('kick_in', 'free_kick', 'corner_kick', 'goal_kick', 'kick_off')):
        key = re.sub(r'_[lr]$', '', mode)
        set_plays.setdefault(key, []).append(n)
for key, ns in sorted(set_plays.items()):
    print(f"{key}: {len(ns)} taken, steps {sorted(ns)}")

shares = []
for tag in sorted({r[2] for r in rows}):
    n = body = 0
    counting = started = False
    has_body = False
    last = 0.0
    last_cycle = None
    for r in rows:
        if r[2] != tag:
            continue
        if r[1] == 'truth':
            gap = float(r[0]) - last
            if counting and 0.5 * step_ms < gap < 1.5 * step_ms:
                n += 1
                body += has_body
            cycle = r[3].split(' ', 2)[1]
            started = started or 'before_kick_off' not in r[3]
            # A step whose time stood still (a stoppage) is not a cycle of its own.
            counting = started and 'time_over' not in r[3] and cycle != last_cycle
            last_cycle = cycle
            has_body = False
            last = float(r[0])
        elif r[1] == 'send' and r[3].split(' ')[0] in ('(dash', '(turn', '(kick', '(move', '(catch', '(tackle'):
            has_body = True
    if n:
        shares.append((body / n, tag))
if shares:
    print(f"body command share: min {min(shares)[0]:.4f} ({min(shares)[1]}), mean {sum(s for s, _ in shares) / len(shares):.4f}")
