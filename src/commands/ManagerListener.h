#pragma once

/**
    What the preset and cab manager tells its listener (ZibManageDialog::Listener): that it
    closed, and what it asks the program to do for it.
*/
class ManagerListener
{
public:
    virtual ~ManagerListener() = default;

    /** The manager closed. */
    virtual void managerClosed() = 0;

    /** A request of the manager: 0 refresh the preset names, 1 and 2 refresh the cab names
        (standard or full-resolution tab), 3 reload the block library. */
    virtual void managerRequest (int request) = 0;
};
