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

    /** The manager needs fresh data from the device: 0 the preset names, 1 and 2 the cab names
        (standard or full-resolution tab), 3 the block library; 4 (profiles) asks for nothing.
        True when a reload started (the manager then waits for its end event). */
    virtual bool reloadDeviceData (int request) = 0;
};
