// The codes of the language's words, each named once: X-macro lists from which the enums and
// the code-to-name lookups are made. The vocabulary table (Vocabulary.cpp) gives each word one
// of these codes; the factories, parsers and property switches branch on the names.
//
// To add a code: add X(Name, code) to its list in code order. The name is the classic word in
// UpperCamelCase (itemdelimiter: ItemDelimiter); aliases share the first word's name; a code
// without a known meaning is named for its word (globalflag53: GlobalFlag53). The enumerator is
// k<Prefix><Name>, the prefix given by the enum below each list. A new list also needs its
// CodeList entry and its name table in VocabularyCodes.cpp, and wordCodeName its category.
#pragma once

// The lists are laid out by hand, several codes to a line; the formatter would break them apart.
// clang-format off

// Statement codes (category 3, kind 4): the classes makeStatement builds. Also the codes of the
// declarations of category 12 (kind 29).
#define XK_STATEMENT_CODES(X) \
  X(Accept, 1) X(Add, 2) X(Answer, 3) X(Ask, 4) X(Beep, 5) X(Break, 6) X(Breakpoint, 7) X(Call, 8) \
  X(Cancel, 9) X(Choose, 10) X(Click, 11) X(Clone, 12) X(Close, 13) X(Combine, 14) X(Compact, 15) \
  X(Constant, 16) X(Convert, 17) X(Copy, 18) X(Create, 19) X(Crop, 20) X(Cut, 21) X(DebugDo, 22) \
  X(Decrypt, 23) X(Define, 24) X(Delete, 25) X(Disable, 26) X(Dispatch, 27) X(Divide, 28) X(Do, 29) \
  X(DoMenu, 30) X(Drag, 31) X(Drawer, 32) X(Edit, 33) X(Enable, 34) X(Encrypt, 35) X(Exit, 36) \
  X(Export, 37) X(Filter, 38) X(Find, 39) X(Flip, 40) X(Focus, 41) X(Get, 42) X(Global, 43) X(Go, 44) \
  X(Grab, 45) X(Group, 46) X(Hide, 47) X(Hilite, 48) X(If, 49) X(Import, 50) X(Insert, 51) \
  X(Intersect, 52) X(Kill, 53) X(Launch, 54) X(Library, 55) X(Local, 56) X(Load, 57) X(Lock, 58) \
  X(Mark, 59) X(Modal, 60) X(Modeless, 61) X(Move, 62) X(Multiply, 63) X(Next, 64) X(Open, 65) \
  X(Option, 66) X(Palette, 67) X(Pass, 68) X(Paste, 69) X(Place, 70) X(Play, 71) X(Pop, 72) X(Popup, 73) \
  X(Post, 74) X(Prepare, 75) X(Print, 76) X(Pulldown, 77) X(Push, 78) X(Put, 79) X(Quit, 80) X(Read, 81) \
  X(Record, 82) X(Refresh, 83) X(Redraw, 84) X(Remove, 85) X(Rename, 86) X(Repeat, 87) X(Replace, 88) \
  X(Reply, 89) X(Request, 90) X(Reset, 91) X(Return, 92) X(Revert, 93) X(Rotate, 94) X(RsaDecrypt, 95) \
  X(RsaVerify, 96) X(RsaSign, 97) X(RsaEncrypt, 98) X(Save, 99) X(ScrollSelection, 100) X(Seek, 101) \
  X(Select, 102) X(Send, 103) X(Set, 104) X(Sheet, 105) X(Show, 106) X(Sort, 107) X(Split, 108) \
  X(Start, 109) X(Stop, 110) X(Subtract, 111) X(Switch, 112) X(Throw, 113) X(TopLevel, 114) X(Trace, 115) \
  X(Try, 116) X(Type, 117) X(Undefine, 118) X(Undo, 119) X(Ungroup, 120) X(Unhilite, 121) X(Union, 122) \
  X(Unload, 123) X(Unlock, 124) X(Unmark, 125) X(Visual, 126) X(Wait, 127) X(Write, 128)
#define XK_STATEMENT_ENUMERATOR(name, code) kStatement##name = code,
enum StatementCode : int { XK_STATEMENT_CODES(XK_STATEMENT_ENUMERATOR) };
#undef XK_STATEMENT_ENUMERATOR

// Function codes (category 8, kind 15): the classes makeFunction builds.
#define XK_FUNCTION_CODES(X) \
  X(Abs, 1) X(Acos, 2) X(AliasReference, 3) X(AlternateLanguages, 4) X(Annuity, 5) X(Asin, 6) X(Atan, 7) \
  X(Atan2, 8) X(Average, 9) X(BackScripts, 10) X(BaseConvert, 11) X(Base64Decode, 12) X(Base64Encode, 13) \
  X(BinaryDecode, 14) X(BinaryEncode, 15) X(BuildNumber, 16) X(CapsLockKey, 17) X(CipherNames, 18) \
  X(ByteToNum, 19) X(CharToNum, 20) X(CachedUrls, 21) X(ClickChar, 22) X(ClickCharChunk, 23) \
  X(ClickChunk, 24) X(ClickField, 25) X(ClickH, 26) X(ClickLine, 27) X(ClickLoc, 28) X(ClickStack, 29) \
  X(ClickText, 30) X(ClickV, 31) X(Clipboard, 32) X(ColorNames, 33) X(CommandKey, 34) X(CommandNames, 35) \
  X(Compound, 36) X(Compress, 37) X(ConstantNames, 38) X(ControlKey, 39) X(CopyResource, 40) X(Cos, 41) \
  X(Date, 42) X(DateFormat, 43) X(Decompress, 44) X(DeleteResource, 45) X(Files, 46) X(DiskSpace, 47) \
  X(DisplayColors, 48) X(DragDestination, 49) X(DragSource, 50) X(DriverNames, 51) X(Drives, 52) \
  X(DropChunk, 53) X(Encrypt, 54) X(Environment, 55) X(Exists, 56) X(Exp, 57) X(Exp1, 58) X(Exp10, 59) \
  X(Exp2, 60) X(Extents, 61) X(Folders, 62) X(FlushEvents, 63) X(FocusedObject, 64) X(FontLanguage, 65) \
  X(FontNames, 66) X(FontSizes, 67) X(FontStyles, 68) X(Format, 69) X(FoundChunk, 70) X(FoundField, 71) \
  X(FoundLine, 72) X(FoundLoc, 73) X(FoundText, 74) X(FrontScripts, 75) X(FunctionNames, 76) \
  X(GetResource, 77) X(GetResources, 78) X(GlobalLoc, 79) X(GlobalNames, 80) X(HasMemory, 81) \
  X(HeapSpace, 82) X(HostAddress, 83) X(HostAddressToName, 84) X(HostName, 85) X(HostNameToAddress, 86) \
  X(Interrupt, 87) X(Intersect, 88) X(IsNumber, 89) X(MacToIso, 90) X(ItemOffset, 91) X(Keys, 92) \
  X(KeysDown, 93) X(Length, 94) X(Licensed, 95) X(IsLicensed, 96) X(LineOffset, 97) X(Ln, 98) X(Ln1, 99) \
  X(LocalLoc, 100) X(LocalNames, 101) X(Log10, 102) X(Log2, 103) X(LongFilePath, 104) X(ForeignText, 105) \
  X(MainStacks, 106) X(Movies, 107) X(MatchChunk, 108) X(MatchText, 109) X(MatrixMultiply, 110) \
  X(Max, 111) X(MciSendString, 112) X(Md5Digest, 113) X(Me, 114) X(Median, 115) X(MenuObject, 116) \
  X(Menus, 117) X(Merge, 118) X(Milliseconds, 119) X(Min, 120) X(MonthNames, 121) X(Mouse, 122) \
  X(MouseChar, 123) X(MouseCharChunk, 124) X(MouseChunk, 125) X(MouseClick, 126) X(MouseColor, 127) \
  X(MouseControl, 128) X(MouseH, 129) X(MouseLine, 130) X(MouseLoc, 131) X(MouseStack, 132) \
  X(MouseText, 133) X(MouseV, 134) X(MonitorNames, 135) X(RecordCompressionTypes, 136) X(NumToChar, 137) \
  X(NumToByte, 138) X(Offset, 139) X(OpenFiles, 140) X(OpenProcesses, 141) X(OpenProcessIds, 142) \
  X(OpenSockets, 143) X(OpenStacks, 144) X(OptionKey, 145) X(Owner, 146) X(PeerAddress, 147) \
  X(Param, 148) X(ParamCount, 149) X(Params, 150) X(PendingMessages, 151) X(Platform, 152) \
  X(ProcessId, 153) X(Processor, 154) X(PropertyNames, 155) X(QtEffects, 156) X(QtVersion, 157) \
  X(QueryRegistry, 158) X(Random, 159) X(Result, 160) X(SystemAppearance, 161) X(ReplaceText, 162) \
  X(DisplayGamma, 163) X(Round, 164) X(ScreenColors, 165) X(ScreenDepth, 166) X(ScreenLoc, 167) \
  X(ScreenName, 168) X(ScreenRect, 169) X(ScreenRects, 170) X(ScreenType, 171) X(RecordLoudness, 172) \
  X(ScriptLimits, 173) X(Seconds, 174) X(SelectedButton, 175) X(SelectedChunk, 176) X(SelectedField, 177) \
  X(SelectedImage, 178) X(SelectedLine, 179) X(SelectedLoc, 180) X(SelectedText, 181) \
  X(SelectedObjects, 182) X(SetRegistry, 183) X(SetResource, 184) X(Shell, 185) X(ShiftKey, 186) \
  X(ShortFilePath, 187) X(Sin, 188) X(Sound, 189) X(SpecialFolderPath, 190) X(Sqrt, 191) X(Stacks, 192) \
  X(StackSpace, 193) X(StdDev, 194) X(StatRound, 195) X(Sum, 196) X(SysError, 197) X(SystemVersion, 198) \
  X(Tan, 199) X(Target, 200) X(TempName, 201) X(TemplateButton, 202) X(TemplateCard, 203) \
  X(TemplateField, 204) X(TemplateGroup, 205) X(TemplateImage, 206) X(TemplateGraphic, 207) \
  X(TemplateEps, 208) X(TemplateScrollbar, 209) X(TemplateAudioClip, 210) X(TemplateVideoClip, 211) \
  X(TemplatePlayer, 212) X(TemplateStack, 213) X(TemplateWidget, 214) X(TextHeightSum, 215) X(Ticks, 216) \
  X(Time, 217) X(ToLower, 218) X(ToUpper, 219) X(TopStack, 220) X(Transpose, 221) X(Trunc, 222) \
  X(UniDecode, 223) X(UniEncode, 224) X(UrlDecode, 225) X(UrlEncode, 226) X(UrlStatus, 227) X(Value, 228) \
  X(VariableNames, 229) X(Version, 230) X(WaitDepth, 231) X(WeekdayNames, 232) X(Windows, 233) \
  X(Within, 234) X(WordOffset, 235) X(DeleteRegistry, 236) X(ListRegistry, 237) X(ProxyForUrl, 238) \
  X(ArrayDecode, 239) X(ArrayEncode, 240)
#define XK_FUNCTION_ENUMERATOR(name, code) kFunction##name = code,
enum FunctionCode : int { XK_FUNCTION_CODES(XK_FUNCTION_ENUMERATOR) };
#undef XK_FUNCTION_ENUMERATOR

// Operator codes (category 8, kinds 17-20): the classes of script/Operators.h.
#define XK_OPERATOR_CODES(X) \
  X(Group, 1) X(Not, 2) X(BitNot, 3) X(Power, 4) X(ThereIs, 5) X(Times, 6) X(Divide, 7) X(Div, 8) \
  X(Mod, 9) X(Plus, 10) X(Minus, 11) X(Concat, 12) X(ConcatSpace, 13) X(LessThan, 14) X(LessEqual, 15) \
  X(GreaterEqual, 16) X(GreaterThan, 17) X(Contains, 18) X(NotEqual, 19) X(Equal, 20) X(Is, 21) \
  X(BitAnd, 22) X(BitXor, 23) X(BitOr, 24) X(And, 25) X(Or, 26) X(Wrap, 27) X(BeginsWith, 28) \
  X(EndsWith, 29)
#define XK_OPERATOR_ENUMERATOR(name, code) kOperator##name = code,
enum OperatorCode : int { XK_OPERATOR_CODES(XK_OPERATOR_ENUMERATOR) };
#undef XK_OPERATOR_ENUMERATOR

// Property codes (category 8, kind 22), and the codes that property phrases and the objects use
// without a word of their own: an adjective (Short, Abbreviated, Long: 1-3) added to Name, Id or
// Owner gives its name form (ShortName = Name + Short ...); CustomNamed and CustomByVariable are
// the custom properties named literally and by a variable; Marked is the card's marked flag (the
// plural word marked in a property phrase). Names ending in a number are settings kept without a
// known meaning of their own.
#define XK_PROPERTY_CODES(X) \
  X(Short, 1) X(Abbreviated, 2) X(Long, 3) X(Internet, 4) X(Effective, 5) X(English, 6) X(System, 7) \
  X(Working, 8) X(CaseSensitive, 9) X(CenturyCutoff, 10) X(HexNumbers, 11) X(ItemDelimiter, 12) \
  X(ColumnDelimiter, 13) X(LineDelimiter, 14) X(RowDelimiter, 15) X(NumberFormat, 16) X(WholeMatches, 17) \
  X(UseSystemDate, 18) X(UseUnicode, 19) X(Cursor, 20) X(DefaultCursor, 21) X(DragSpeed, 22) \
  X(GlobalNumber23, 23) X(EditBackground, 24) X(DefaultStack, 25) X(FileReferences, 26) \
  X(LockColorMap, 27) X(LockCursor, 28) X(LockErrors, 29) X(LockMenus, 30) X(LockMessages, 31) \
  X(LockMoves, 32) X(LockRecent, 33) X(LockScreen, 34) X(PlatformNumber35, 35) X(PlatformNumber36, 36) \
  X(PlatformNumber37, 37) X(PlatformText38, 38) X(PlayLoudness, 39) X(AudioSetting40, 40) \
  X(DefaultFolder, 41) X(TwelveTime, 42) X(WindowOpenFlag, 43) X(IdleRate, 44) X(IdleTicks, 45) \
  X(BlinkRate, 46) X(RecursionLimit, 47) X(SelectionInterval, 48) X(GlobalNumber49, 49) X(TypeRate, 50) \
  X(RepeatRate, 51) X(GlobalNumber52, 52) X(GlobalFlag53, 53) X(DontUseQt, 54) X(GlobalFlag55, 55) \
  X(GlobalNumber56, 56) X(DragDelta, 57) X(GlobalFlag58, 58) X(GlobalFlag59, 59) X(GlobalFlag60, 60) \
  X(NavigationArrows, 61) X(TextArrows, 62) X(GlobalNumber63, 63) X(PlatformText64, 64) \
  X(GlobalFlag65, 65) X(GlobalFlag66, 66) X(GlobalFlag67, 67) X(MenuFlag68, 68) X(GlobalFlag69, 69) \
  X(GlobalFlag70, 70) X(GlobalFlag71, 71) X(ScrollbarLook, 72) X(GlobalFlag73, 73) X(GlobalFlag74, 74) \
  X(GlobalText75, 75) X(TraceFlag76, 76) X(TraceNumber77, 77) X(TraceFlag78, 78) X(TraceStack, 79) \
  X(TraceDelay, 80) X(GlobalText81, 81) X(PlatformText82, 82) X(PrintText1, 83) X(PrintText2, 84) \
  X(PrintCardBorders, 85) X(PrintGutters, 86) X(PrintMargins, 87) X(PrintRotated, 88) \
  X(PrintRowsFirst, 89) X(PrintScale, 90) X(PrinterName, 91) X(PrinterSettings, 92) X(PrinterOutput, 93) \
  X(PrinterFeatures, 94) X(PrintRectangle, 95) X(PrintPaperSize, 96) X(PrinterOrientation, 97) \
  X(PrintPaperScale, 98) X(PrintPaperRectangle, 99) X(PrintTitle, 100) X(PrintFlag101, 101) \
  X(PrintCopies, 102) X(PrintFlag103, 103) X(PrintMode, 104) X(PrintRanges, 105) X(PrintNumber106, 106) \
  X(Reserved107, 107) X(Reserved108, 108) X(Reserved109, 109) X(Reserved110, 110) X(Reserved111, 111) \
  X(DialogData, 112) X(AcceptDrop, 113) X(AllowableDragActions, 114) X(ClipboardData, 115) \
  X(GlobalNumber116, 116) X(DragAction, 117) X(DragImage, 118) X(DragImageOffset, 119) X(DragData, 120) \
  X(ImportSetting, 121) X(GlobalText122, 122) X(GlobalNumber123, 123) X(LookAndFeel, 124) \
  X(ScreenMouseLoc, 125) X(ScreenGamma, 126) X(SystemNumber127, 127) X(ScreenDepthName, 128) \
  X(ImageCacheFlag, 129) X(Backdrop, 130) X(ConstantFalse131, 131) X(GlobalFlag132, 132) \
  X(ExplicitVariables, 133) X(PreserveVariables, 134) X(SystemFileSelector, 135) \
  X(SystemColorSelector, 136) X(SystemPrintSelector, 137) X(StackFileType, 138) X(FileType, 139) \
  X(StackFileVersion, 140) X(SecureMode, 141) X(GlobalText142, 142) X(Tool, 143) X(AuxWindowOption, 144) \
  X(ConstantTrue145, 145) X(ColorScreen, 146) X(LineSize, 147) X(PenWidth, 148) X(ConstantTrue149, 149) \
  X(ConstantTrue150, 150) X(GlobalFlag151, 151) X(HttpProxy, 152) X(GlobalText153, 153) \
  X(GlobalText154, 154) X(ShowInvisibles, 155) X(SocketTimeoutInterval, 156) X(RandomSeed, 157) \
  X(DefaultMenuBar, 158) X(GlobalColor159, 159) X(JpegQuality, 160) X(Reserved161, 161) \
  X(PaintCompression, 162) X(KeyFlag163, 163) X(GlobalNumber164, 164) X(RelayerGroupedControls, 165) \
  X(SelectGroupedControls, 166) X(SelectionHandleColor, 167) X(SelectionMode, 168) X(GlobalRect169, 169) \
  X(LinkColor, 170) X(LinkHiliteColor, 171) X(LinkVisitedColor, 172) X(UnderlineLinks, 173) \
  X(Recording, 174) X(RecordRate, 175) X(RecordChannels, 176) X(RecordSampleSize, 177) \
  X(RecordCompression, 178) X(RecordFormat, 179) X(RecordInput, 180) X(Breakpoints, 181) \
  X(DebugContext, 182) X(ExecutionContexts, 183) X(TraceFlag184, 184) X(WatchedVariables, 185) \
  X(TraceFlag186, 186) X(TlsCertificates, 187) X(PlatformText188, 188) X(QtIdleRate, 189) \
  X(GlobalFlag190, 190) X(GlobalFlag191, 191) X(SystemText, 192) X(BackScriptList, 193) X(Name, 194) \
  X(ShortName, 195) X(AbbreviatedName, 196) X(LongName, 197) X(Id, 198) X(ShortId, 199) \
  X(AbbreviatedId, 200) X(LongId, 201) X(AltId, 202) X(Number, 203) X(ShowBorder, 204) X(Bottom, 205) \
  X(BottomLeft, 206) X(BottomRight, 207) X(ForegroundPixel, 208) X(BackgroundPixel, 209) \
  X(HilitePixel, 210) X(BorderPixel, 211) X(TopPixel, 212) X(BottomPixel, 213) X(ShadowPixel, 214) \
  X(FocusPixel, 215) X(ForegroundColor, 216) X(BackgroundColor, 217) X(HiliteColor, 218) \
  X(BorderColor, 219) X(TopColor, 220) X(BottomColor, 221) X(ShadowColor, 222) X(FocusColor, 223) \
  X(Colors, 224) X(ForegroundPattern, 225) X(BackgroundPattern, 226) X(HilitePattern, 227) \
  X(BorderPattern, 228) X(TopPattern, 229) X(BottomPattern, 230) X(ShadowPattern, 231) \
  X(FocusPattern, 232) X(Patterns, 233) X(Height, 234) X(Left, 235) X(Location, 236) X(LockLocation, 237) \
  X(Disabled, 238) X(Enabled, 239) X(Opaque, 240) X(Rectangle, 241) X(Right, 242) X(Shadow, 243) \
  X(ShadowOffset, 244) X(ThreeD, 245) X(Top, 246) X(TopLeft, 247) X(TopRight, 248) X(Invisible, 249) \
  X(Visible, 250) X(Width, 251) X(BorderWidth, 252) X(Selected, 253) X(Brush, 254) X(BrushColor, 255) \
  X(BrushPattern, 256) X(CompatibilityFlagA, 257) X(Centered, 258) X(Eraser, 259) X(Filled, 260) \
  X(Grid, 261) X(GridSize, 262) X(PenHeight, 263) X(Multiple, 264) X(MultiSpace, 265) X(PenColor, 266) \
  X(PenPattern, 267) X(CompatibilityFlagB, 268) X(Ink, 269) X(PolySides, 270) X(Slices, 271) \
  X(Spray, 272) X(RoundEnds, 273) X(TextAlign, 274) X(TextFont, 275) X(TextHeight, 276) X(TextSize, 277) \
  X(TextStyle, 278) X(TextShift, 279) X(FullScreen, 280) X(FileName, 281) X(GlobalNumber283, 283) \
  X(CantDelete, 286) X(CantSelect, 287) X(CantModify, 288) X(ConstantTrue289, 289) X(Script, 290) \
  X(MinWidth, 295) X(MinHeight, 296) X(MaxWidth, 297) X(MaxHeight, 298) X(Iconic, 299) \
  X(RecentCards, 301) X(RecentNames, 302) X(MainStack, 303) X(SubStacks, 304) X(BackgroundIds, 305) \
  X(BackgroundNames, 306) X(CardIds, 307) X(CardNames, 308) X(Externals, 309) X(ExternalCommands, 311) \
  X(ExternalFunctions, 312) X(DestroyStack, 313) X(DestroyWindow, 314) X(KeepDecoded, 315) X(Password, 316) X(PassKey, 317) \
  X(Mode, 318) X(WindowId, 321) X(Decorations, 325) X(Size, 326) X(Owner, 328) X(ShortOwner, 329) \
  X(AbbreviatedOwner, 330) X(LongOwner, 331) X(CustomNamed, 332) X(CustomByVariable, 333) \
  X(CustomKeys, 334) X(CustomProperties, 335) X(CustomPropertySet, 336) X(CustomPropertySets, 337) \
  X(Properties, 338) X(ToolTip, 339) X(GlobalNumber340, 340) X(MenuBar, 341) X(WindowShape, 344) \
  X(Screen, 351) X(CurrentCard, 352) X(TabGroupBehavior, 353) X(RadioBehavior, 354) X(HilitedButton, 355) \
  X(HilitedButtonId, 356) X(HilitedButtonName, 357) X(ConstantTrue358, 358) X(Extent, 359) \
  X(BackgroundBehavior, 360) X(InnerBounds, 361) X(Title, 362) X(Marked, 363) X(DefaultButton, 364) \
  X(GroupIds, 365) X(GroupNames, 366) X(DontRefresh, 367) X(Callbacks, 369) X(CurrentTime, 370) X(Duration, 371) \
  X(Looping, 372) X(PlayRate, 373) X(ShowBadge, 374) X(ShowController, 375) X(StartTime, 378) \
  X(EndTime, 379) X(TimeScale, 380) X(PlaySelection, 381) X(ShowSelection, 382) X(Paused, 383) \
  X(TrackCount, 385) X(Tracks, 386) X(EnabledTracks, 387) X(MediaTypes, 388) X(CurrentNode, 389) \
  X(Nodes, 390) X(Pan, 391) X(Tilt, 392) X(Zoom, 393) X(Constraints, 394) X(HotSpots, 395) \
  X(PostScript, 396) X(Angle, 397) X(Prolog, 398) X(RetainImage, 399) X(Scale, 401) \
  X(ScaleIndependently, 402) X(XScale, 403) X(YScale, 404) X(XOffset, 405) X(YOffset, 406) \
  X(XExtent, 407) X(YExtent, 408) X(CurrentPage, 409) X(PageCount, 410) X(Layer, 411) X(Style, 412) \
  X(TraversalOn, 413) X(ShowFocusBorder, 414) X(AutoHilite, 415) X(ClickSelects, 416) \
  X(ArmBorder, 417) X(ArmFill, 418) X(HiliteBorder, 419) X(HiliteFill, 420) \
  X(Armed, 421) X(Hilite, 422) X(ArmedIcon, 423) X(DisabledIcon, 424) X(HiliteIcon, 425) X(Icon, 426) \
  X(VisitedIcon, 427) X(HoverIcon, 428) X(SharedHilite, 429) X(MarksOnlyWhenHilited, 430) X(ShowIcon, 431) X(ShowName, 432) \
  X(MenuMouseButton, 433) X(MenuHistory, 434) X(MenuLines, 435) X(MenuMode, 436) X(MenuName, 437) \
  X(AcceleratorText, 438) X(AcceleratorKey, 439) X(AcceleratorModifiers, 440) X(Mnemonic, 441) \
  X(Margins, 442) X(LeftMargin, 443) X(RightMargin, 444) X(TopMargin, 445) X(BottomMargin, 446) \
  X(Default, 447) X(Label, 448) X(LabelWidth, 449) X(Family, 450) X(Visited, 451) X(Magnify, 456) \
  X(HotSpot, 457) X(HotSpotX, 458) X(HotSpotY, 459) X(ImagePixmapId, 460) X(MaskPixmapId, 461) X(AlphaData, 462) X(ImageData, 463) \
  X(MaskData, 464) X(DontDither, 465) X(CurrentFrame, 466) X(FrameCount, 467) X(RepeatCount, 468) \
  X(PalindromeFrames, 469) X(ConstantMask, 470) X(BlendLevel, 471) X(ResizeQuality, 472) X(Points, 474) \
  X(RelativePoints, 475) X(StartAngle, 476) X(ArcAngle, 477) X(RoundRadius, 478) X(ArrowSize, 479) \
  X(MarkerDrawn, 480) X(MarkerFilled, 481) X(MarkerLineSize, 482) X(MarkerPoints, 483) X(Dashes, 484) \
  X(StartArrow, 485) X(EndArrow, 486) X(Antialiased, 487) X(FillRule, 488) X(FillGradient, 489) \
  X(StrokeGradient, 490) X(EditMode, 491) X(CapStyle, 492) X(JoinStyle, 493) X(MiterLimit, 494) \
  X(ThumbSize, 495) X(ThumbPosition, 496) X(LineIncrement, 497) X(PageIncrement, 498) X(Orientation, 499) \
  X(StartValue, 500) X(EndValue, 501) X(ShowValue, 502) X(AutoTab, 503) X(DontSearch, 504) \
  X(DontWrap, 505) X(FixedLineHeight, 506) X(WideMargins, 507) X(FirstIndent, 508) X(LockText, 509) \
  X(SharedText, 510) \
  X(ShowLines, 511) X(FormattedLeft, 512) X(FormattedTop, 513) X(FormattedWidth, 514) \
  X(FormattedHeight, 515) X(FormattedRect, 516) X(HScroll, 517) X(VScroll, 518) X(HScrollbar, 519) \
  X(VScrollbar, 520) X(ScrollbarWidth, 521) X(ListBehavior, 522) X(Text, 523) X(HtmlText, 524) \
  X(RtfText, 525) X(UnicodeText, 526) X(FormattedText, 527) X(MultipleHilites, 528) \
  X(NonContiguousHilites, 529) \
  X(HilitedLines, 530) X(TabStops, 531) X(ToggleHilites, 532) X(ThreeDHilite, 533) \
  X(ConstantFalse534, 534) X(HGrid, 535) X(VGrid, 536) X(PageHeights, 537) X(LinkText, 538) \
  X(ImageSource, 539) X(SelectedColor, 540) X(GlobalNumber542, 542) X(AuxiliaryValue, 543) \
  X(BorrowedScript, 544) X(TraceAction, 545)
#define XK_PROPERTY_ENUMERATOR(name, code) kProperty##name = code,
enum PropertyCode : int { XK_PROPERTY_CODES(XK_PROPERTY_ENUMERATOR) };
#undef XK_PROPERTY_ENUMERATOR

// Connecting words (category 8, kinds 23-27; without in category 27).
#define XK_CONNECT_CODES(X) \
  X(After, 1) X(As, 2) X(At, 3) X(Before, 4) X(From, 5) X(In, 6) X(Into, 7) X(Of, 8) X(On, 9) \
  X(Relative, 10) X(To, 11) X(Without, 12) X(By, 13) X(Aligned, 14) X(Onto, 15)
#define XK_CONNECT_ENUMERATOR(name, code) kConnect##name = code,
enum ConnectCode : int { XK_CONNECT_CODES(XK_CONNECT_ENUMERATOR) };
#undef XK_CONNECT_ENUMERATOR

// Ordinals and the other words a reference counts with (category 8, kind 13).
#define XK_ORDINAL_CODES(X) \
  X(Recent, 8) X(This, 9) X(First, 10) X(Second, 11) X(Third, 12) X(Fourth, 13) X(Fifth, 14) X(Sixth, 15) \
  X(Seventh, 16) X(Eighth, 17) X(Ninth, 18) X(Tenth, 19) X(Last, 20) X(Next, 21) X(Previous, 22) \
  X(Middle, 23) X(Any, 24)
#define XK_ORDINAL_ENUMERATOR(name, code) kOrdinalWord##name = code,
enum OrdinalWordCode : int { XK_ORDINAL_CODES(XK_ORDINAL_ENUMERATOR) };
#undef XK_ORDINAL_ENUMERATOR

// Object words (category 8, kinds 13 and 28); the class codes of objects/ObjectType.h. Resource30
// and Stack33-Stack39 are the resource and stack codes that references know and no word gives.
#define XK_OBJECT_CODES(X) \
  X(Url, 29) X(Resource30, 30) X(Alias, 31) X(Stack33, 33) X(Stack34, 34) X(Stack35, 35) X(Stack36, 36) X(Stack37, 37) \
  X(Stack38, 38) X(Stack39, 39) X(Stack, 41) X(AudioClip, 42) X(VideoClip, 43) X(Background, 44) X(Card, 45) \
  X(Marked, 46) X(Group, 47) X(Control, 48) X(Button, 49) X(Menu, 50) X(Scrollbar, 51) X(Player, 52) \
  X(Image, 53) X(Graphic, 54) X(Eps, 55) X(Magnifier, 56) X(ColorPalette, 57) X(Field, 58) X(Widget, 59)
#define XK_OBJECT_ENUMERATOR(name, code) kObject##name = code,
enum ObjectCode : int { XK_OBJECT_CODES(XK_OBJECT_ENUMERATOR) };
#undef XK_OBJECT_ENUMERATOR

// Chunk words (category 8, kinds 13 and 28).
#define XK_CHUNK_CODES(X) \
  X(Line, 61) X(Item, 62) X(Word, 63) X(Token, 64) X(Character, 65)
#define XK_CHUNK_ENUMERATOR(name, code) kChunk##name = code,
enum ChunkCode : int { XK_CHUNK_CODES(XK_CHUNK_ENUMERATOR) };
#undef XK_CHUNK_ENUMERATOR

// Words only the go command reads (category 11): the two ends of the recent cards (oldest, newest),
// steps through them, and the home and help stacks.
#define XK_GO_CODES(X) \
  X(Oldest, 1) X(Back, 2) X(Forth, 3) X(Newest, 4) X(Home, 5) X(Help, 6)
#define XK_GO_ENUMERATOR(name, code) kGo##name = code,
enum GoCode : int { XK_GO_CODES(XK_GO_ENUMERATOR) };
#undef XK_GO_ENUMERATOR

// Socket options of open and accept (category 0).
#define XK_SOCKET_OPTION_CODES(X) \
  X(Noise, 0) X(Datagram, 1) X(Secure, 2)
#define XK_SOCKET_OPTION_ENUMERATOR(name, code) kSocketOption##name = code,
enum SocketOptionCode : int { XK_SOCKET_OPTION_CODES(XK_SOCKET_OPTION_ENUMERATOR) };
#undef XK_SOCKET_OPTION_ENUMERATOR

// Events of the request command (category 1).
#define XK_REQUEST_CODES(X) \
  X(Event, 1) X(Data, 2) X(Class, 3) X(Id, 4) X(Sender, 5) X(ReturnId, 6)
#define XK_REQUEST_ENUMERATOR(name, code) kRequest##name = code,
enum RequestCode : int { XK_REQUEST_CODES(XK_REQUEST_ENUMERATOR) };
#undef XK_REQUEST_ENUMERATOR

// Dialog kinds and options of answer and ask (category 2).
#define XK_DIALOG_CODES(X) \
  X(Clear, 1) X(Color, 2) X(Effect, 3) X(Error, 4) X(File, 5) X(Folder, 6) X(Information, 7) \
  X(Password, 8) X(Printer, 9) X(Program, 10) X(Question, 11) X(Record, 12) X(Titled, 13) X(Warning, 14) \
  X(Sheet, 15) X(Files, 16) X(Types, 17) X(Folders, 18) X(Page, 19) X(Setup, 20)
#define XK_DIALOG_ENUMERATOR(name, code) kDialog##name = code,
enum DialogCode : int { XK_DIALOG_CODES(XK_DIALOG_ENUMERATOR) };
#undef XK_DIALOG_ENUMERATOR

// Date and time forms of convert (category 4); English and System are added to a form.
#define XK_DATE_FORM_CODES(X) \
  X(Short, 1) X(Abbreviated, 2) X(Long, 3) X(Internet, 4) X(Seconds, 5) X(DateItems, 6) X(Time, 7) \
  X(Date, 11) X(English, 1000) X(System, 2000)
#define XK_DATE_FORM_ENUMERATOR(name, code) kDateForm##name = code,
enum DateFormCode : int { XK_DATE_FORM_CODES(XK_DATE_FORM_ENUMERATOR) };
#undef XK_DATE_FORM_ENUMERATOR

// Clauses of the encryption commands (category 5).
#define XK_CIPHER_CODES(X) \
  X(Bit, 0) X(Iv, 1) X(Key, 2) X(Password, 3) X(Salt, 4) X(Using, 5) X(Certificate, 6) X(Private, 7) \
  X(Public, 8)
#define XK_CIPHER_ENUMERATOR(name, code) kCipher##name = code,
enum CipherCode : int { XK_CIPHER_CODES(XK_CIPHER_ENUMERATOR) };
#undef XK_CIPHER_ENUMERATOR

// What exit and next leave (category 6).
#define XK_LOOP_CODES(X) \
  X(Top, 1) X(Repeat, 2) X(Switch, 3) X(To, 4)
#define XK_LOOP_ENUMERATOR(name, code) kLoop##name = code,
enum LoopCode : int { XK_LOOP_CODES(XK_LOOP_ENUMERATOR) };
#undef XK_LOOP_ENUMERATOR

// Import and export kinds (category 7).
#define XK_IMPORT_CODES(X) \
  X(AudioClip, 1) X(Display, 2) X(Eps, 3) X(Gif, 4) X(Jpeg, 5) X(Paint, 6) X(Png, 7) X(Snapshot, 8) \
  X(Stack, 9) X(VideoClip, 10) X(Mask, 11)
#define XK_IMPORT_ENUMERATOR(name, code) kImport##name = code,
enum ImportCode : int { XK_IMPORT_CODES(XK_IMPORT_ENUMERATOR) };
#undef XK_IMPORT_ENUMERATOR

// Find modes (category 9).
#define XK_FIND_CODES(X) \
  X(Normal, 1) X(Word, 2) X(Whole, 3) X(Chars, 4) X(String, 5)
#define XK_FIND_ENUMERATOR(name, code) kFind##name = code,
enum FindCode : int { XK_FIND_CODES(XK_FIND_ENUMERATOR) };
#undef XK_FIND_ENUMERATOR

// Flip directions (category 10).
#define XK_FLIP_CODES(X) \
  X(Horizontal, 1) X(Vertical, 2)
#define XK_FLIP_ENUMERATOR(name, code) kFlip##name = code,
enum FlipCode : int { XK_FLIP_CODES(XK_FLIP_ENUMERATOR) };
#undef XK_FLIP_ENUMERATOR

// Handler keywords (category 12, kind 3): the handler kinds (HandlerKind), and Private, the direct-call prefix.
#define XK_HANDLER_WORD_CODES(X) \
  X(On, 1) X(Function, 2) X(GetProp, 3) X(SetProp, 4) X(Private, 5)
#define XK_HANDLER_WORD_ENUMERATOR(name, code) kHandlerWord##name = code,
enum HandlerWordCode : int { XK_HANDLER_WORD_CODES(XK_HANDLER_WORD_ENUMERATOR) };
#undef XK_HANDLER_WORD_ENUMERATOR

// The two inserted-script lists (category 13).
#define XK_SCRIPT_LIST_CODES(X) \
  X(Front, 1) X(Back, 2)
#define XK_SCRIPT_LIST_ENUMERATOR(name, code) kScriptList##name = code,
enum ScriptListCode : int { XK_SCRIPT_LIST_CODES(XK_SCRIPT_LIST_ENUMERATOR) };
#undef XK_SCRIPT_LIST_ENUMERATOR

// What lock and unlock switch (category 14).
#define XK_LOCK_CODES(X) \
  X(ColorMap, 1) X(Cursor, 2) X(Error, 3) X(Menus, 4) X(Messages, 5) X(Moves, 6) X(Recent, 7) \
  X(Screen, 8)
#define XK_LOCK_ENUMERATOR(name, code) kLock##name = code,
enum LockCode : int { XK_LOCK_CODES(XK_LOCK_ENUMERATOR) };
#undef XK_LOCK_ENUMERATOR

// Mark forms (category 15).
#define XK_MARK_CODES(X) \
  X(All, 1) X(By, 2) X(Cards, 3) X(Finding, 4) X(Where, 5)
#define XK_MARK_ENUMERATOR(name, code) kMark##name = code,
enum MarkCode : int { XK_MARK_CODES(XK_MARK_ENUMERATOR) };
#undef XK_MARK_ENUMERATOR

// Open modes (category 16).
#define XK_OPEN_MODE_CODES(X) \
  X(Append, 0) X(Neither, 1) X(Detached, 2) X(Read, 3) X(Write, 4) X(Update, 5) X(Text, 6) X(Binary, 7)
#define XK_OPEN_MODE_ENUMERATOR(name, code) kOpenMode##name = code,
enum OpenModeCode : int { XK_OPEN_MODE_CODES(XK_OPEN_MODE_ENUMERATOR) };
#undef XK_OPEN_MODE_ENUMERATOR

// Wait and move options (category 17).
#define XK_WAIT_CODES(X) \
  X(Messages, 1) X(Waiting, 2)
#define XK_WAIT_ENUMERATOR(name, code) kWait##name = code,
enum WaitCode : int { XK_WAIT_CODES(XK_WAIT_ENUMERATOR) };
#undef XK_WAIT_ENUMERATOR

// Stream kinds (category 18).
#define XK_STREAM_CODES(X) \
  X(Driver, 2) X(File, 3) X(Printing, 5) X(Process, 6) X(Socket, 7) X(Stderr, 8) X(Stdin, 9) \
  X(Stdout, 10)
#define XK_STREAM_ENUMERATOR(name, code) kStream##name = code,
enum StreamCode : int { XK_STREAM_CODES(XK_STREAM_ENUMERATOR) };
#undef XK_STREAM_ENUMERATOR

// Play options (category 19).
#define XK_PLAY_CODES(X) \
  X(AudioClip, 1) X(Back, 2) X(Forward, 3) X(Looping, 4) X(Options, 5) X(Pause, 6) X(Player, 7) \
  X(Resume, 8) X(Step, 9) X(Stop, 10) X(Tempo, 11) X(VideoClip, 12)
#define XK_PLAY_ENUMERATOR(name, code) kPlay##name = code,
enum PlayCode : int { XK_PLAY_CODES(XK_PLAY_ENUMERATOR) };
#undef XK_PLAY_ENUMERATOR

// What record records (category 20).
#define XK_RECORD_CODES(X) \
  X(Sound, 4)
#define XK_RECORD_ENUMERATOR(name, code) kRecord##name = code,
enum RecordCode : int { XK_RECORD_CODES(XK_RECORD_ENUMERATOR) };
#undef XK_RECORD_ENUMERATOR

// Prepositions of repeat, wait and many commands (category 21).
#define XK_PREPOSITION_CODES(X) \
  X(Each, 1) X(For, 2) X(Forever, 3) X(Step, 4) X(Until, 5) X(While, 6) X(With, 7)
#define XK_PREPOSITION_ENUMERATOR(name, code) kPreposition##name = code,
enum PrepositionCode : int { XK_PREPOSITION_CODES(XK_PREPOSITION_ENUMERATOR) };
#undef XK_PREPOSITION_ENUMERATOR

// What reset resets (category 22).
#define XK_RESET_CODES(X) \
  X(Cursors, 1) X(Paint, 2) X(Printing, 3) X(TemplateAudioClip, 4) X(TemplateButton, 5) \
  X(TemplateCard, 6) X(TemplateEps, 7) X(TemplateField, 8) X(TemplateGraphic, 9) X(TemplateGroup, 10) \
  X(TemplateImage, 11) X(TemplatePlayer, 12) X(TemplateScrollbar, 13) X(TemplateStack, 14) \
  X(TemplateVideoClip, 15) X(TemplateWidget, 16)
#define XK_RESET_ENUMERATOR(name, code) kReset##name = code,
enum ResetCode : int { XK_RESET_CODES(XK_RESET_ENUMERATOR) };
#undef XK_RESET_ENUMERATOR

// Targets of show, hide and print, layers, the message box (category 23).
#define XK_SHOW_CODES(X) \
  X(All, 1) X(Background, 3) X(Break, 4) X(Card, 5) X(Groups, 6) X(Marked, 7) X(MenuBar, 8) X(Message, 9) \
  X(Picture, 11) X(Taskbar, 12) X(Stack, 14)
#define XK_SHOW_ENUMERATOR(name, code) kShow##name = code,
enum ShowCode : int { XK_SHOW_CODES(XK_SHOW_ENUMERATOR) };
#undef XK_SHOW_ENUMERATOR

// Sort and select words (category 24).
#define XK_SORT_CODES(X) \
  X(Of, 1) X(By, 2) X(Lines, 3) X(Items, 4) X(Marked, 5) X(Cards, 6) X(Text, 7) X(Numeric, 8) \
  X(International, 9) X(DateTime, 10) X(Ascending, 11) X(Descending, 12) X(The, 13)
#define XK_SORT_ENUMERATOR(name, code) kSort##name = code,
enum SortCode : int { XK_SORT_CODES(XK_SORT_ENUMERATOR) };
#undef XK_SORT_ENUMERATOR

// Socket security (category 25).
#define XK_SECURITY_CODES(X) \
  X(Verification, 2)
#define XK_SECURITY_ENUMERATOR(name, code) kSecurity##name = code,
enum SecurityCode : int { XK_SECURITY_CODES(XK_SECURITY_ENUMERATOR) };
#undef XK_SECURITY_ENUMERATOR

// What start and stop act on (category 26).
#define XK_ACTIVITY_CODES(X) \
  X(Editing, 2) X(Moving, 3) X(Player, 4) X(Playing, 5) X(Recording, 6) X(Using, 7)
#define XK_ACTIVITY_ENUMERATOR(name, code) kActivity##name = code,
enum ActivityCode : int { XK_ACTIVITY_CODES(XK_ACTIVITY_ENUMERATOR) };
#undef XK_ACTIVITY_ENUMERATOR

// Clause words (category 27).
#define XK_CLAUSE_CODES(X) \
  X(Nothing, 1)
#define XK_CLAUSE_ENUMERATOR(name, code) kClause##name = code,
enum ClauseCode : int { XK_CLAUSE_CODES(XK_CLAUSE_ENUMERATOR) };
#undef XK_CLAUSE_ENUMERATOR

// File-system forms (category 28).
#define XK_PATH_CODES(X) \
  X(Folder, 1) X(File, 2) X(Process, 3) X(Url, 4) X(Library, 5)
#define XK_PATH_ENUMERATOR(name, code) kPath##name = code,
enum PathCode : int { XK_PATH_CODES(XK_PATH_ENUMERATOR) };
#undef XK_PATH_ENUMERATOR

// Tools (category 29): the tool numbers of gCurrentTool. Number12 is a tool number without a
// word that the cursor choice treats as a creation tool; Paint26 a paint tool without a word.
#define XK_TOOL_CODES(X) \
  X(Browse, 1) X(Brush, 2) X(Bucket, 3) X(Button, 4) X(Curve, 5) X(Dropper, 6) X(Eraser, 7) X(Field, 8) \
  X(Graphic, 9) X(Help, 10) X(Image, 11) X(Number12, 12) X(Line, 13) X(Oval, 14) X(Pencil, 15) \
  X(Pointer, 16) X(Polygon, 17) X(Rectangle, 18) X(Regular, 19) X(Round, 20) X(Scrollbar, 21) \
  X(Player, 22) X(Select, 24) X(Spray, 25) X(Paint26, 26)
#define XK_TOOL_ENUMERATOR(name, code) kTool##name = code,
enum ToolCode : int { XK_TOOL_CODES(XK_TOOL_ENUMERATOR) };
#undef XK_TOOL_ENUMERATOR

// Units and chunks of read, write and repeat for each (category 30).
#define XK_UNIT_CODES(X) \
  X(Character, 1) X(Int1, 2) X(Int2, 3) X(Int4, 4) X(Int8, 5) X(Item, 6) X(Line, 7) X(Real4, 8) \
  X(Real8, 9) X(Token, 10) X(Word, 11) X(Uint1, 12) X(Uint2, 13) X(Uint4, 14) X(Uint8, 15) X(Element, 16) \
  X(Key, 17)
#define XK_UNIT_ENUMERATOR(name, code) kUnit##name = code,
enum UnitCode : int { XK_UNIT_CODES(XK_UNIT_ENUMERATOR) };
#undef XK_UNIT_ENUMERATOR

// The words of "is a ..." and "is among ..." (category 31); Article is a and an.
#define XK_TYPE_WORD_CODES(X) \
  X(Article, 0) X(Among, 1) X(Color, 2) X(Date, 3) X(Integer, 4) X(Boolean, 5) X(Number, 6) X(Point, 7) \
  X(Rect, 8) X(Array, 9)
#define XK_TYPE_WORD_ENUMERATOR(name, code) kTypeWord##name = code,
enum TypeWordCode : int { XK_TYPE_WORD_CODES(XK_TYPE_WORD_ENUMERATOR) };
#undef XK_TYPE_WORD_ENUMERATOR

// The words of the visual effect command (category 33): effects 1-8, their directions 11-16,
// speeds 21-26 (Very makes slow and fast very slow and very fast) and what an effect ends on
// 31-34. Noise is "effect", "door" and "to".
#define XK_EFFECT_CODES(X) \
  X(Noise, 0) X(Plain, 1) X(Dissolve, 2) X(Wipe, 3) X(Scroll, 4) X(Push, 5) X(Iris, 6) X(BarnDoor, 7) \
  X(Zoom, 8) X(Left, 11) X(Right, 12) X(Up, 13) X(Down, 14) X(Open, 15) X(Close, 16) X(VerySlow, 21) \
  X(Slow, 22) X(Normal, 23) X(Fast, 24) X(VeryFast, 25) X(Very, 26) X(Card, 31) X(Black, 32) X(White, 33) \
  X(Grey, 34)
#define XK_EFFECT_ENUMERATOR(name, code) kEffect##name = code,
enum EffectCode : int { XK_EFFECT_CODES(XK_EFFECT_ENUMERATOR) };
#undef XK_EFFECT_ENUMERATOR


// The lists the name lookups cover.
enum class CodeList : int {
  kStatement,
  kFunction,
  kOperator,
  kProperty,
  kConnect,
  kOrdinalWord,
  kObject,
  kChunk,
  kGo,
  kSocketOption,
  kRequest,
  kDialog,
  kDateForm,
  kCipher,
  kLoop,
  kImport,
  kFind,
  kFlip,
  kHandlerWord,
  kScriptList,
  kLock,
  kMark,
  kOpenMode,
  kWait,
  kStream,
  kPlay,
  kRecord,
  kPreposition,
  kReset,
  kShow,
  kSort,
  kSecurity,
  kActivity,
  kClause,
  kPath,
  kTool,
  kUnit,
  kTypeWord,
  kEffect,
};

// The enumerator's name of a code of a list ("kStatementPut"), or null when the list has no such
// code.
const char* codeName(CodeList list, int code);

// The enumerator's name of the code a word of a category and kind carries, or null when the
// code has no name (the block words, the handler keywords and the code 0 of most kinds).
const char* wordCodeName(int category, int kind, int code);
// clang-format on
