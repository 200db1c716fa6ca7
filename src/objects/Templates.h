// The templates: one default object of each kind, which new objects of that kind copy.
#pragma once

class AudioClip;
class Button;
class Card;
class EpsObject;
class Field;
class Graphic;
class Group;
class Image;
class Player;
class Scrollbar;
class Stack;
class Type59Control;
class VideoClip;

// Made at start-up, deleted at shutdown; null before and after.
extern Stack* gTemplateStack;
extern AudioClip* gTemplateAudioClip;
extern VideoClip* gTemplateVideoClip;
extern Group* gTemplateGroup;
extern Card* gTemplateCard;
extern Button* gTemplateButton;
extern Graphic* gTemplateGraphic;
extern Scrollbar* gTemplateScrollbar;
extern Player* gTemplatePlayer;
extern Image* gTemplateImage;
extern Field* gTemplateField;
extern Type59Control* gTemplateType59;
extern EpsObject* gTemplateEpsObject;
