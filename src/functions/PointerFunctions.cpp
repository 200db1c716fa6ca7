// The function nodes of PointerFunctions.h: members and destructors.
#include "functions/PointerFunctions.h"

XK_EVALUATE_NOT_BUILT(ClickCharFunction)

XK_EVALUATE_NOT_BUILT(ClickCharChunkFunction)

XK_EVALUATE_NOT_BUILT(ClickWordChunkFunction)

XK_EVALUATE_NOT_BUILT(ClickFieldFunction)

XK_EVALUATE_NOT_BUILT(ClickXFunction)

XK_EVALUATE_NOT_BUILT(ClickLineFunction)

XK_EVALUATE_NOT_BUILT(ClickLocationFunction)

XK_EVALUATE_NOT_BUILT(ClickStackFunction)

XK_EVALUATE_NOT_BUILT(ClickWordFunction)

XK_EVALUATE_NOT_BUILT(ClickYFunction)

XK_EVALUATE_NOT_BUILT(ModifierBit1Function)

XK_EVALUATE_NOT_BUILT(ModifierBit1SecondFunction)

XK_EVALUATE_NOT_BUILT(ModifierBit7Function)

XK_EVALUATE_NOT_BUILT(ModifierBit2Function)

XK_EVALUATE_NOT_BUILT(DragDestinationFunction)

XK_EVALUATE_NOT_BUILT(DragSourceFunction)

XK_EVALUATE_NOT_BUILT(DropChunkFunction)

XK_EVALUATE_NOT_BUILT(FocusedObjectFunction)

XK_EVALUATE_NOT_BUILT(FoundChunkFunction)

XK_EVALUATE_NOT_BUILT(FoundFieldFunction)

XK_EVALUATE_NOT_BUILT(FoundLineFunction)

XK_EVALUATE_NOT_BUILT(FoundLocationFunction)

XK_EVALUATE_NOT_BUILT(FoundTextFunction)

MouseButtonFunction::~MouseButtonFunction() { delete button; }

XK_FUNCTION_NOT_BUILT(MouseButtonFunction)

XK_EVALUATE_NOT_BUILT(MouseCharFunction)

XK_EVALUATE_NOT_BUILT(MouseCharChunkFunction)

XK_EVALUATE_NOT_BUILT(MouseWordChunkFunction)

XK_EVALUATE_NOT_BUILT(MouseClickFunction)

XK_EVALUATE_NOT_BUILT(MouseColorFunction)

XK_EVALUATE_NOT_BUILT(MouseControlFunction)

XK_EVALUATE_NOT_BUILT(MouseXFunction)

XK_EVALUATE_NOT_BUILT(MouseLineFunction)

XK_EVALUATE_NOT_BUILT(MouseLocationFunction)

XK_EVALUATE_NOT_BUILT(MouseStackFunction)

XK_EVALUATE_NOT_BUILT(MouseWordFunction)

XK_EVALUATE_NOT_BUILT(MouseYFunction)

XK_EVALUATE_NOT_BUILT(PlatformReportCFunction)
