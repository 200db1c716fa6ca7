// Commands that edit image pixels: flip, rotate and crop: members and destructors.
#include "commands/ImageCommands.h"

#include "script/Expression.h"
#include "script/ObjectRef.h"

FlipImageCommand::~FlipImageCommand() { delete image; }

XK_COMMAND_NOT_BUILT(FlipImageCommand)

RotateImageCommand::~RotateImageCommand() {
  delete angle;
  delete image;
}

XK_COMMAND_NOT_BUILT(RotateImageCommand)

CropImageCommand::~CropImageCommand() {
  delete rectangle;
  delete image;
}

XK_COMMAND_NOT_BUILT(CropImageCommand)
