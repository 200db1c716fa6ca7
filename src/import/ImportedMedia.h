// The pictures, icons, cursors and sampled sounds of a HyperCard import as images and audio clips.
#pragma once
#include <cstdint>

class Image;
class ImportedStack;
class Stack;
struct ImportedBitmap;

// The picture record as a new image (copied from the image template) with the record's id,
// rectangle, visibility, name and hot spot; the bitmaps are consumed. Null when the record has
// no image bitmap or memory ran out.
Image* importedBitmapToImage(ImportedBitmap& record);
// Icons and cursors become images in a group of their own each, sounds audio clips of the stack.
void addImportedResources(ImportedStack& imported, Stack* stack);
// The built-in icon that stands for a HyperCard icon id: its counterpart in the system's own
// icon set, else the fallback icon.
uint32_t builtInIconFor(uint32_t hyperCardIconId);
