#include "commands/Ded3CommandTarget.h"

#include "commands/CommandContent.h"

bool Ded3CommandTarget::toggleSceneManager()
{
    return content != nullptr && content->toggleSceneManager();
}
