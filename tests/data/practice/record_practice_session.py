#!/usr/bin/env python3
"""Records tests/data/practice/three_a_side_match.tsv: a short practice match of two scripted teams
of three (goalkeeper + two field players) that chase the ball with the full state, pass, dribble
and shoot, so that the match report has goals, shots, passes and set plays to count.
    tests/data/practice/record_practice_session.py build/bin/practice_server OUT.tsv [SERVER OPTIONS...]
(SERVER OPTIONS go to the practice field as well, e.g. --game-log OUT.rcg; with --synch the
scripted players answer each "(think)" with "(done)", and the match is the same at every run.)
The scripted players are test drivers only, not the project's player."""
import math, random, re, socket, subprocess, sys, time

server_bin, out = sys.argv[1], sys.argv[2]
srv = subprocess.Popen([server_bin, "--match", "--port", "0", "--fullstate", "--cycles", "300",
                        "--half-time", "150", "--kick-off-wait", "10", "--step-ms", "40", "--seed", "3",
                        "--record", out] + sys.argv[3:], stdout=subprocess.PIPE, text=True)
port = int(re.search(r"port (\d+)", srv.stdout.readline()).group(1))
rng = random.Random(5)

class P:
    def __init__(s, team, goalie):
        s.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.sock.setblocking(False)
        s.sock.sendto(("(init %s (version 7.08)%s)" % (team, " (goalie)" if goalie else "")).encode(),
                      ("127.0.0.1", port))
        s.addr = None; s.side = 0; s.num = 0; s.moved = False; s.over = False

def send(p, text):
    p.sock.sendto(text.encode(), p.addr)

players = []
for team in ("Blue", "Gold"):
    for k in range(3):
        players.append(P(team, k == 0)); time.sleep(0.05)

def rel(dx, dy, body):
    return (math.degrees(math.atan2(dy, dx)) - body + 180) % 360 - 180

def act(p, st):
    mode, ball = st["mode"], st["ball"]
    me = st[("l" if p.side > 0 else "r", p.num)]
    x, y, body = me[0], me[1], me[4]
    if mode == "before_kick_off" or mode.startswith("goal_"):
        home = {1: (-50, 0), 2: (-0.6, 0), 3: (-12, 12)}[p.num]
        if not p.moved or mode.startswith("goal_"):
            send(p, "(move %g %g)" % home); p.moved = True
        return
    if mode in ("time_over",) or mode.startswith("offside"):
        return
    goal = (52.5 * p.side, 0.0)
    bdx, bdy = ball[0] - x, ball[1] - y
    dist = math.hypot(bdx, bdy)
    mine = [v for k, v in st.items() if isinstance(k, tuple) and k[0] == ("l" if p.side > 0 else "r") and k[1] != p.num]
    ours_set = mode.endswith("_" + ("l" if p.side > 0 else "r")) and mode != "play_on"
    theirs_set = mode != "play_on" and not ours_set
    # The first kick-off is taken a cycle after its call: a game log begins with the step after it.
    if dist < 1.0 and not theirs_set and st["time"] > 0:
        gd = math.hypot(goal[0] - ball[0], goal[1] - ball[1])
        ahead = [m for m in mine if (m[0] - x) * p.side > 4 and math.hypot(m[0] - x, m[1] - y) < 30]
        if ours_set:
            # A set play is passed to a team-mate (a field player when there is one): its taker may
            # not touch the ball again before somebody else has.
            mates = [v for (sd, n), v in ((k, v) for k, v in st.items() if isinstance(k, tuple))
                     if sd == ("l" if p.side > 0 else "r") and n not in (1, p.num)] or mine
            m = min(mates, key=lambda m: math.hypot(m[0] - x, m[1] - y))
            d = math.hypot(m[0] - ball[0], m[1] - ball[1])
            send(p, "(kick %.1f %.1f)" % (min(100, 20 + 3 * d), rel(m[0] - ball[0], m[1] - ball[1], body)))
        elif gd < 28:
            ty = rng.uniform(-5, 5)
            send(p, "(kick 100 %.1f)" % rel(goal[0] - ball[0], ty - ball[1], body))
        elif ahead or p.num == 1:
            m = ahead[0] if ahead else max(mine, key=lambda m: m[0] * p.side)
            d = math.hypot(m[0] - ball[0], m[1] - ball[1])
            send(p, "(kick %.1f %.1f)" % (min(100, 20 + 3 * d), rel(m[0] + 2 * p.side - ball[0], m[1] - ball[1], body)))
        else:
            send(p, "(kick 35 %.1f)" % rel(goal[0] - ball[0], -ball[1] * 0.3, body))
        return
    field = [(math.hypot(ball[0] - m[0], ball[1] - m[1]), n) for (sd, n), m in
             ((k, v) for k, v in st.items() if isinstance(k, tuple)) if sd == ("l" if p.side > 0 else "r") and n != 1]
    chaser = min(field)[1] if field else p.num
    if p.num == 1:
        own = (-52.5 * p.side, 0)
        tx, ty = ((ball[0], ball[1]) if math.hypot(ball[0] - own[0], ball[1]) < 18 else (own[0] + 3 * p.side, ball[1] * 0.2))
    elif p.num == chaser and not theirs_set:
        tx, ty = ball[0], ball[1]
    else:
        tx, ty = ball[0] + 12 * p.side, (12 if ball[1] < 0 else -12)
    if math.hypot(tx - x, ty - y) < 1.0:
        send(p, "(turn %.1f)" % rel(bdx, bdy, body)); return
    a = rel(tx - x, ty - y, body)
    send(p, "(turn %.1f)" % a if abs(a) > 12 else "(dash 100)")

pat = re.compile(r"\((ball|[lr]_\d+) ([-\d. e]+)\)")
deadline = time.time() + 120
while time.time() < deadline and srv.poll() is None:
    busy = False
    for p in players:
        try:
            data, addr = p.sock.recvfrom(8192)
        except BlockingIOError:
            continue
        busy = True
        text = data.split(b"\0")[0].decode()
        if text.startswith("(init "):
            p.addr = addr; _, side, num, _ = text.split(" ", 3)
            p.side = 1 if side == "l" else -1; p.num = int(num)
        elif text.startswith("(fullstate ") and p.addr:
            st = {"mode": re.search(r"\(pmode (\w+)\)", text).group(1), "time": int(text.split()[1])}
            for name, vals in pat.findall(text):
                v = [float(t) for t in vals.split()]
                if name == "ball": st["ball"] = v
                else: st[(name[0], int(name[2:]))] = v
            act(p, st)
        elif text == "(think)" and p.addr:
            send(p, "(done)")
    if not busy:
        time.sleep(0.002)
for p in players:
    if p.addr: send(p, "(bye)")
srv.wait(timeout=10)
print(srv.stdout.read())
