// Pass_Cource_Table: with the ball at the agent's feet, rates every teammate as a ball holder (can
// shoot, can push forward alone, room around him, how open each pass from him is) and searches
// chains of up to five passes from the agent; the best chain's first step is the choice: Shoot,
// Push, Keep_Ball, Pass(n) or Find_Teammate(n). Conservative_Pass_Cource_Table is stricter about
// shooting. A table lives for one decision cycle.
#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "generic_library/ref_count_ptr.h"

class Field_Recog_Interface;
class Player_Reference;
class Soccer_Action;

class Pass_Cource_Table {
public:
    enum Choice_Kind { Keep_Ball = 0, Find_Teammate = 1, Pass = 2, Push = 3, Shoot = 4 };
    using Choice = std::pair<int, int>;  // (choice kind, uniform number)

    // A pass value is a free angle in degrees, above this; 0 means no pass.
    static constexpr double least_pass_angle = 15.0;
    static constexpr int chain_depth = 5;

    struct Row {
        std::vector<double> player = std::vector<double>(12, 0.0);
        bool goal = false;
        bool push = false;
        double keep = 0.0;
        double evaluation = 0.0;
    };

    Pass_Cource_Table();
    virtual ~Pass_Cource_Table() = default;

    virtual double pass_value(const Field_Recog_Interface& fri, const Player_Reference& holder,
                              const Player_Reference& receiver) const;
    virtual bool goal_check(const Field_Recog_Interface& fri, const Player_Reference& holder) const;
    virtual bool push_check(const Field_Recog_Interface& fri, const Player_Reference& holder) const;
    virtual double keep_value(const Field_Recog_Interface& fri, const Player_Reference& holder) const;
    // Fills the table once.
    virtual const Pass_Cource_Table& make_table(const Field_Recog_Interface& fri);
    virtual Choice choice(const Field_Recog_Interface& fri);
    // The choice and holder at the end of the best chain.
    virtual Choice chain_end(const Field_Recog_Interface& fri);
    // The action carrying the choice out; the choice line goes to standard error.
    virtual ref_count_ptr<Soccer_Action> make_action(const Field_Recog_Interface& fri);
    // The same, with the choice line written to `err`.
    ref_count_ptr<Soccer_Action> make_action_reporting(const Field_Recog_Interface& fri, std::ostream& err);

    const std::vector<Row>& table() const { return table_; }
    int first_receiver() const { return first_receiver_; }
    bool made() const { return made_; }
    bool chosen() const { return chosen_; }

    // "Keep_Ball", "Find_Teammate", "Pass", "Push", "Shoot".
    static const char* kind_name(int kind);
    // The standard-error line of a choice at a cycle: "<cycle>: Shoot", "<cycle>: Pass(7)", ...
    static std::string choice_line(int cycle, const Choice& c);

protected:
    // The shot test with its accuracy bounds: the holder's least coordinate accuracy, the least
    // accuracy of the counted opponents near the goal (holder x > 30) and elsewhere, and the free
    // angle required. The shot is measured from the ball when the holder is the agent, else from
    // the holder's own position.
    bool goal_check_with(const Field_Recog_Interface& fri, const Player_Reference& holder, int holder_accuracy,
                         int near_accuracy, int far_accuracy, double required_degree) const;

private:
    double holder_value(const Field_Recog_Interface& fri, int i) const;
    // Value of the best chain from holder i with `depth` passes left, and its end.
    double chain_value(int i, int depth, Choice* end);
    void best_chain(int depth, int start);

    std::vector<Row> table_;
    int chain_kind_ = Keep_Ball;
    int chain_player_ = 0;
    int first_receiver_ = -1;
    bool made_ = false;
    bool chosen_ = false;

    // The chain value depends only on (holder, depth left): each is worked out once.
    struct Chain_Memo {
        bool known = false;
        double value = 0.0;
        Choice end{Keep_Ball, 0};
    };
    std::array<std::array<Chain_Memo, chain_depth + 1>, 12> memo_{};
};

// The same table, stricter about shooting: the holder and the opponents must be seen more recently
// and the agent itself needs a free angle of 30°.
class Conservative_Pass_Cource_Table : public Pass_Cource_Table {
public:
    ~Conservative_Pass_Cource_Table() override = default;
    bool goal_check(const Field_Recog_Interface& fri, const Player_Reference& holder) const override;
};
