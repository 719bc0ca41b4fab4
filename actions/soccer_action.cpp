/*
 * Soccer_Action's command() and finished() each run the prepare hook first, once only, whichever
 * of them is called first. Then they return action() or the finished flag. log_action writes the
 * acting class's name to the debug stream. unattached_field_recog_interface hands every caller the
 * same interface object, built from a snapshot with no parameters and player number 0.
 */
#include "actions/soccer_action.h"

#include "generic_library/debug_stream.h"
#include "soccer_basic_lib/init_info.h"
#include "world_model/field_recog_interface.h"

Soccer_Action::Soccer_Action(const Field_Recog_Interface& world) : world_(world) {}

void Soccer_Action::prepare_once()
{
    // prepared_ is copied by the default copy constructor, so a clone of a prepared action does
    // not prepare again.
    if (!prepared_) {
        prepare();
        prepared_ = true;
    }
}

Soccer_Command Soccer_Action::command()
{
    prepare_once();
    return action();
}

bool Soccer_Action::finished()
{
    prepare_once();
    return finished_;
}

void Soccer_Action::log_action(const char* class_name)
{
    if (debug_stream().good()) {
        debug_stream() << class_name << "::action()" << std::endl;
    }
}

const Field_Recog_Interface& unattached_field_recog_interface()
{
    // Uniform number 0: the interface's self reference is the default one until registration.
    static const Field_Recog_Interface unattached([] {
        Init_Info info;
        info.player_number = 0;
        return Field_Recog_Interface::Snapshot_Ptr(new Field_Recog_Interface::Snapshot(nullptr, info));
    }());
    return unattached;
}
