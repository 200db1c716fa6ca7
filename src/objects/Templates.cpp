// Definitions of the templates.
#include "objects/Templates.h"

// Only pointers are defined here, so the forward declarations in Templates.h are enough and no
// header of an object class has to be included.
Stack* gTemplateStack = nullptr;
AudioClip* gTemplateAudioClip = nullptr;
VideoClip* gTemplateVideoClip = nullptr;
Group* gTemplateGroup = nullptr;
Card* gTemplateCard = nullptr;
Button* gTemplateButton = nullptr;
Graphic* gTemplateGraphic = nullptr;
Scrollbar* gTemplateScrollbar = nullptr;
Player* gTemplatePlayer = nullptr;
Image* gTemplateImage = nullptr;
Field* gTemplateField = nullptr;
Type59Control* gTemplateType59 = nullptr;
EpsObject* gTemplateEpsObject = nullptr;
