# A floors table in which the floors of files/ are split by device: the include check must name
# the split band. Used only by Layers.IncludeCheckFindsSplitBands.
set (KR5_FLOORS
    platform
    protocol
    files/cabs
    device
    files)
