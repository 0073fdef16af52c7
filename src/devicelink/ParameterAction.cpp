/*
 * Carries a stored parameter write out and back through its owner, passing no undo manager so that
 * replaying a step does not record a new one.
 */
#include "ParameterAction.h"

#include "Z3ComponentComm.h"

bool ParameterAction::perform()
{
    if (record.owner == nullptr)
        return false;

    record.owner->setParameter (record.edit, record.coalesce, nullptr);
    return true;
}

bool ParameterAction::undo()
{
    if (record.owner == nullptr)
        return false;

    ParamEdit restoring = record.edit;
    restoring.kind = record.undoKind;
    restoring.value = record.oldValue;
    record.owner->setParameter (restoring, false, nullptr);
    return true;
}
