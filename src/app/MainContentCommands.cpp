#include "MainContentCommands.h"

#include "MainContentGridCommands.h"
#include "MainContentLibraryCommands.h"
#include "MainContentPanelCommands.h"

MainContentCommands::MainContentCommands (MainContentComponent& contentToServe)
    : panels (std::make_unique<MainContentPanelCommands> (contentToServe)),
      grid (std::make_unique<MainContentGridCommands> (contentToServe)),
      library (std::make_unique<MainContentLibraryCommands> (contentToServe))
{
}

MainContentCommands::~MainContentCommands() = default;

CommandPanelContent& MainContentCommands::getPanelContent()
{
    return *panels;
}

CommandGridContent& MainContentCommands::getGridContent()
{
    return *grid;
}

CommandLibraryContent& MainContentCommands::getLibraryContent()
{
    return *library;
}
