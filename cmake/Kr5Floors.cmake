# The floors of the program, bottom-up. Every folder under src/ builds one library: its path with
# "/" made "_", after "kr5_" (controls/factory builds kr5_controls_factory), and the floors of each
# top-level folder follow each other. A file includes only headers of its own folder and of the
# folders listed before it; a lower folder that must reach a higher one declares the interface it
# needs and the higher one implements it. The services below the user interface come first; the
# user interface (desktop and everything after it) builds on them. docs/architecture.md describes
# each folder; the test Layers.IncludesRunDownTheFloors (tests/layers/CheckIncludes.cmake) holds
# the code to this table.
set (KR5_FLOORS
    platform
    settings
    protocol
    simulator
    effects
    files/dsp
    files/cabs
    files/presets
    files
    files/blocklib
    device
    desktop
    skin
    params
    menus
    widgets/picker
    widgets
    devicelink
    controls
    controls/factory
    commands
    tools
    tools/ircapture
    editor
    footcontroller
    manager/browser
    manager
    setlists
    exchange
    updates
    app)

# Folders that may include fewer of the folders below them than their floor allows:
# "<folder>: <folder it may include>...". The simulated device speaks only the wire protocol.
set (KR5_FLOOR_LIMITS
    "simulator: platform protocol")
