// Import and export: members and destructors.
#include "commands/TransferCommands.h"

#include "script/Expression.h"
#include "script/ObjectRef.h"

ImportCommand::~ImportCommand() {
  delete fileOrRectangle;
  delete maskOrWindow;
  delete display;
  delete destination;
}

XK_COMMAND_NOT_BUILT(ImportCommand)

ExportCommand::~ExportCommand() {
  delete rectangle;
  delete window;
  delete display;
  delete file;
  delete maskFile;
  delete image;
  delete destination;
}

XK_COMMAND_NOT_BUILT(ExportCommand)
