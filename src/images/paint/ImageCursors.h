// Cursors made from images: the brush, spray and eraser cursors and the scripts' image cursors.
#pragma once

class Image;
class Platform;
struct CursorData;

// The last cursor Image::useAsCursor made, or null.
extern CursorData* gLastImageCursor;

// The cursor made from an image for cursor table entry 2 (brush), 3 (spray) or 4 (eraser);
// null when none was made (the standard cursor stands).
CursorData* shapeCursor(int tableIndex);

// Start-up, once the first stack is open: the brush, eraser and spray cursors and stamps from the
// images 108, 102 and 131 (found in the open stacks, then among the built-in images), each
// missing one from the fallback image. The number of stamps made.
int loadBuiltInCursors(Image* fallback);

// Shutdown: releases every cursor made from an image.
void freeImageCursors(Platform* platform);
