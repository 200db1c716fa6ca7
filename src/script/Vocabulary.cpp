// The language's vocabulary: every word of every keyword category, the named constants and the
// engine's message names. This is the one place that spells them; the tables are sorted at
// compile time, so the words below are grouped by role rather than by spelling.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include "script/EngineMessages.h"
#include "script/Keywords.h"
#include "script/NamedConstants.h"
#include "values/NumberText.h"

namespace {

using E = KeywordEntry;

constexpr E word(const char* name, int kind, int code) { return {name, kind, static_cast<uint16_t>(code)}; }
// A kind-0 word of the small command categories.
constexpr E w(const char* name, int code) { return word(name, 0, code); }
constexpr E statement(const char* name, int code) { return word(name, kWordStatement, code); }
constexpr E fn(const char* name, int code) { return word(name, kWordFunction, code); }
constexpr E prop(const char* name, int code) { return word(name, kWordProperty, code); }
constexpr E object(const char* name, int code) { return word(name, kWordObject, code); }
constexpr E plural(const char* name, int code) { return word(name, kWordPlural, code); }

constexpr bool nameBefore(const E& a, const E& b) { return std::string_view(a.name) < std::string_view(b.name); }

// A category's words in unsigned byte order of their names (string_view compares bytes as
// unsigned char), as the binary search needs.
template <size_t N>
constexpr std::array<E, N> sortedTable(const E (&words)[N]) {
  std::array<E, N> table{};
  for (size_t i = 0; i < N; ++i) table[i] = words[i];
  std::sort(table.begin(), table.end(), nameBefore);
  return table;
}

// --- 0: socket options of open and accept ------------------------------------------------------
constexpr E kSocketOptionWords[] = {
    w("datagram", 1), w("secure", 2),
    w("connections", 0), w("port", 0), w("on", 0),  // noise words of accept
};

// --- 1: events of the request command ----------------------------------------------------------
constexpr E kEventWords[] = {
    w("event", 1), w("data", 2), w("class", 3), w("id", 4), w("sender", 5), w("returnid", 6),
};

// --- 2: dialog kinds and options of answer and ask ---------------------------------------------
constexpr E kDialogKindWords[] = {
    w("clear", 1), w("color", 2), w("colour", 2), w("effect", 3), w("error", 4), w("file", 5),
    w("folder", 6), w("directory", 6), w("information", 7), w("info", 7), w("password", 8),
    w("printer", 9), w("program", 10), w("question", 11), w("record", 12), w("titled", 13),
    w("warning", 14), w("sheet", 15), w("files", 16), w("types", 17), w("folders", 18),
    w("directories", 18), w("page", 19), w("setup", 20),
};

// --- 3: statements and the words of block structures -------------------------------------------
constexpr E kStatementWords[] = {
    statement("accept", 1), statement("add", 2), statement("answer", 3), statement("ask", 4),
    statement("beep", 5), statement("break", 6), statement("breakpoint", 7), statement("call", 8),
    statement("cancel", 9), statement("choose", 10), statement("click", 11), statement("clone", 12),
    statement("close", 13), statement("combine", 14), statement("compact", 15),
    statement("constant", 16), statement("convert", 17), statement("copy", 18),
    statement("create", 19), statement("crop", 20), statement("cut", 21), statement("debugdo", 22),
    statement("decrypt", 23), statement("define", 24), statement("delete", 25),
    statement("disable", 26), statement("dispatch", 27), statement("divide", 28), statement("do", 29),
    statement("domenu", 30), statement("drag", 31), statement("drawer", 32), statement("edit", 33),
    statement("enable", 34), statement("encrypt", 35), statement("exit", 36), statement("export", 37),
    statement("filter", 38), statement("find", 39), statement("flip", 40), statement("focus", 41),
    statement("get", 42), statement("global", 43), statement("go", 44), statement("grab", 45),
    statement("group", 46), statement("hide", 47), statement("hilite", 48), statement("hilight", 48),
    statement("highlight", 48), statement("if", 49), statement("import", 50),
    statement("insert", 51), statement("intersect", 52), statement("kill", 53),
    statement("launch", 54), statement("library", 55), statement("local", 56), statement("load", 57),
    statement("lock", 58), statement("mark", 59), statement("modal", 60), statement("modeless", 61),
    statement("move", 62), statement("multiply", 63), statement("next", 64), statement("open", 65),
    statement("option", 66), statement("palette", 67), statement("pass", 68), statement("paste", 69),
    statement("place", 70), statement("play", 71), statement("pop", 72), statement("popup", 73),
    statement("post", 74), statement("prepare", 75), statement("print", 76),
    statement("pulldown", 77), statement("push", 78), statement("put", 79), statement("quit", 80),
    statement("read", 81), statement("record", 82), statement("refresh", 83),
    statement("redraw", 84), statement("remove", 85), statement("rename", 86),
    statement("repeat", 87), statement("replace", 88), statement("reply", 89),
    statement("request", 90), statement("reset", 91), statement("return", 92),
    statement("revert", 93), statement("rotate", 94), statement("rsadecrypt", 95),
    statement("rsaverify", 96), statement("rsasign", 97), statement("rsaencrypt", 98),
    statement("save", 99), statement("scrollselection", 100), statement("seek", 101),
    statement("select", 102), statement("send", 103), statement("set", 104), statement("sheet", 105),
    statement("show", 106), statement("sort", 107), statement("split", 108), statement("start", 109),
    statement("stop", 110), statement("subtract", 111), statement("switch", 112),
    statement("throw", 113), statement("toplevel", 114), statement("trace", 115),
    statement("try", 116), statement("type", 117), statement("undefine", 118), statement("undo", 119),
    statement("ungroup", 120), statement("unhilite", 121), statement("unhilight", 121),
    statement("unhighlight", 121), statement("union", 122), statement("unload", 123),
    statement("unlock", 124), statement("unmark", 125), statement("visual", 126),
    statement("wait", 127), statement("write", 128),
    word("case", kWordCase, 0), word("catch", kWordCatch, 0), word("default", kWordDefault, 0),
    word("then", kWordThen, 0), word("else", kWordElse, 0), word("end", kWordEnd, 0),
    word("finally", kWordFinally, 0),
};

// --- 4: date and time forms of convert ---------------------------------------------------------
constexpr E kDateFormWords[] = {
    w("short", 1), w("abbreviated", 2), w("abbrev", 2), w("abbr", 2), w("long", 3),
    w("internet", 4), w("seconds", 5), w("secs", 5), w("dateitems", 6), w("time", 7),
    w("date", 11), w("english", 1000), w("system", 2000),
};

// --- 5: clauses of the encryption commands -----------------------------------------------------
constexpr E kCipherWords[] = {
    w("bit", 0), w("bits", 0), w("iv", 1), w("key", 2), w("password", 3), w("salt", 4),
    w("using", 5), w("certificate", 6), w("private", 7), w("public", 8),
};

// --- 6: what exit and next leave ---------------------------------------------------------------
constexpr E kLoopWords[] = {
    w("top", 1), w("repeat", 2), w("switch", 3), w("to", 4),
};

// --- 7: import and export kinds ----------------------------------------------------------------
constexpr E kImportKindWords[] = {
    w("audioclip", 1), w("display", 2), w("eps", 3), w("gif", 4), w("jpeg", 5), w("jpg", 5),
    w("paint", 6), w("png", 7), w("snapshot", 8), w("stack", 9), w("videoclip", 10),
};

// --- 8: the expression words -------------------------------------------------------------------
constexpr E kExpressionWords[] = {
    word("the", kWordArticle, 0),
    // Operators.
    word("(", kWordOpenParen, 1), word(")", kWordCloseParen, 0),
    word("not", kWordPrefixOperator, 2), word("bitnot", kWordPrefixOperator, 3),
    word("there", kWordPrefixOperator, 5),
    word("^", kWordBinaryOperator, 4), word("*", kWordBinaryOperator, 6),
    word("/", kWordBinaryOperator, 7), word("div", kWordBinaryOperator, 8),
    word("mod", kWordBinaryOperator, 9), word("wrap", kWordBinaryOperator, 27),
    word("+", kWordPrefixOrBinary, 10), word("-", kWordPrefixOrBinary, 11),
    word("&", kWordBinaryOperator, 12), word("&&", kWordBinaryOperator, 13),
    word("<", kWordBinaryOperator, 14), word("<=", kWordBinaryOperator, 15),
    word(">=", kWordBinaryOperator, 16), word(">", kWordBinaryOperator, 17),
    word("contains", kWordBinaryOperator, 18), word("begins", kWordBinaryOperator, 28),
    word("ends", kWordBinaryOperator, 29), word("<>", kWordBinaryOperator, 19),
    word("!=", kWordBinaryOperator, 19), word("=", kWordBinaryOperator, 20),
    word("is", kWordBinaryOperator, 21), word("bitand", kWordBinaryOperator, 22),
    word("bitxor", kWordBinaryOperator, 23), word("bitor", kWordBinaryOperator, 24),
    word("and", kWordBinaryOperator, 25), word("or", kWordBinaryOperator, 26),
    // Connecting words.
    word("of", kWordOf, 8), word("on", kWordOf, 9), word("in", kWordIn, 6),
    word("to", kWordTo, 11), word("thru", kWordTo, 11), word("through", kWordTo, 11),
    word("relative", kWordTo, 10), word("from", kWordFrom, 5),
    word("before", kWordPosition, 4), word("as", kWordPosition, 2), word("at", kWordPosition, 3),
    word("after", kWordPosition, 1), word("into", kWordPosition, 7), word("by", kWordPosition, 13),
    word("aligned", kWordPosition, 14),
    // Ordinals and the other words a reference counts with.
    object("recent", 8), object("this", 9), object("first", 10), object("second", 11),
    object("third", 12), object("fourth", 13), object("fifth", 14), object("sixth", 15),
    object("seventh", 16), object("eighth", 17), object("ninth", 18), object("tenth", 19),
    object("last", 20), object("next", 21), object("previous", 22), object("prev", 22),
    object("middle", 23), object("mid", 23), object("any", 24),
    // Objects and chunks.
    object("url", 29), object("stack", 41), object("window", 41), object("audioclip", 42),
    object("videoclip", 43), object("background", 44), object("bkgnd", 44), object("bg", 44),
    object("card", 45), object("cd", 45), object("group", 47), object("grp", 47),
    object("control", 48), object("button", 49), object("btn", 49), object("menu", 50),
    object("scrollbar", 51), object("sb", 51), object("player", 52), object("image", 53),
    object("img", 53), object("graphic", 54), object("grc", 54), object("eps", 55),
    object("magnifier", 56), object("colorpalette", 57), object("field", 58), object("fld", 58),
    object("widget", 59), object("line", 61), object("item", 62), object("word", 63),
    object("token", 64), object("character", 65), object("char", 65),
    plural("marked", 46), plural("audioclips", 42), plural("videoclips", 43),
    plural("backgrounds", 44), plural("bkgnds", 44), plural("bgs", 44), plural("cards", 45),
    plural("cds", 45), plural("groups", 47), plural("grps", 47), plural("controls", 48),
    plural("buttons", 49), plural("btns", 49), plural("scrollbars", 51), plural("sbs", 51),
    plural("players", 52), plural("images", 53), plural("imgs", 53), plural("graphics", 54),
    plural("grcs", 54), plural("fields", 58), plural("flds", 58), plural("widgets", 59),
    plural("lines", 61), plural("items", 62), plural("words", 63), plural("tokens", 64),
    plural("characters", 65), plural("chars", 65),
    // Built-in functions.
    fn("abs", 1), fn("acos", 2), fn("aliasreference", 3), fn("alternatelanguages", 4),
    fn("annuity", 5), fn("asin", 6), fn("atan", 7), fn("atan2", 8), fn("average", 9), fn("avg", 9),
    fn("backscripts", 10), fn("baseconvert", 11), fn("base64decode", 12), fn("base64encode", 13),
    fn("binarydecode", 14), fn("binaryencode", 15), fn("buildnumber", 16), fn("capslockkey", 17),
    fn("ciphernames", 18), fn("bytetonum", 19), fn("chartonum", 20), fn("cachedurls", 21),
    fn("clickchar", 22), fn("clickcharchunk", 23), fn("clickchunk", 24), fn("clickfield", 25),
    fn("clickh", 26), fn("clickline", 27), fn("clickloc", 28), fn("clicklocation", 28),
    fn("clickstack", 29), fn("clicktext", 30), fn("clickv", 31), fn("clipboard", 32),
    fn("colornames", 33), fn("commandkey", 34), fn("cmdkey", 34), fn("commandnames", 35),
    fn("compound", 36), fn("compress", 37), fn("constantnames", 38), fn("controlkey", 39),
    fn("copyresource", 40), fn("cos", 41), fn("date", 42), fn("dateformat", 43),
    fn("decompress", 44), fn("deleteresource", 45), fn("files", 46), fn("diskspace", 47),
    fn("displaycolors", 48), fn("dragdestination", 49), fn("dragsource", 50),
    fn("drivernames", 51), fn("drives", 52), fn("dropchunk", 53), fn("encrypt", 54),
    fn("environment", 55), fn("exists", 56), fn("exp", 57), fn("exp1", 58), fn("exp10", 59),
    fn("exp2", 60), fn("extents", 61), fn("folders", 62), fn("directories", 62),
    fn("flushevents", 63), fn("focusedobject", 64), fn("fontlanguage", 65), fn("fontnames", 66),
    fn("fontsizes", 67), fn("fontstyles", 68), fn("format", 69), fn("foundchunk", 70),
    fn("foundfield", 71), fn("foundline", 72), fn("foundloc", 73), fn("foundlocation", 73),
    fn("foundtext", 74), fn("frontscripts", 75), fn("functionnames", 76), fn("getresource", 77),
    fn("getresources", 78), fn("globalloc", 79), fn("globalnames", 80), fn("hasmemory", 81),
    fn("heapspace", 82), fn("hostaddress", 83), fn("hostaddresstoname", 84), fn("hostname", 85),
    fn("hostnametoaddress", 86), fn("interrupt", 87), fn("intersect", 88), fn("isnumber", 89),
    fn("mactoiso", 90), fn("itemoffset", 91), fn("keys", 92), fn("keysdown", 93), fn("length", 94),
    fn("len", 94), fn("licensed", 95), fn("islicensed", 96), fn("lineoffset", 97), fn("ln", 98),
    fn("ln1", 99), fn("localloc", 100), fn("localnames", 101), fn("log10", 102), fn("log2", 103),
    fn("longfilepath", 104), fn("foreigntext", 105), fn("mainstacks", 106), fn("movies", 107),
    fn("matchchunk", 108), fn("matchtext", 109), fn("matrixmultiply", 110), fn("max", 111),
    fn("mcisendstring", 112), fn("md5digest", 113), fn("me", 114), fn("median", 115),
    fn("menuobject", 116), fn("menus", 117), fn("merge", 118), fn("milliseconds", 119),
    fn("millisecs", 119), fn("millisec", 119), fn("min", 120), fn("monthnames", 121),
    fn("mouse", 122), fn("mousechar", 123), fn("mousecharchunk", 124), fn("mousechunk", 125),
    fn("mouseclick", 126), fn("mousecolor", 127), fn("mousecontrol", 128), fn("mouseh", 129),
    fn("mouseline", 130), fn("mouseloc", 131), fn("mouselocation", 131), fn("mousestack", 132),
    fn("mousetext", 133), fn("mousev", 134), fn("monitornames", 135),
    fn("recordcompressiontypes", 136), fn("numtochar", 137), fn("numtobyte", 138),
    fn("offset", 139), fn("openfiles", 140), fn("openprocesses", 141), fn("openprocessids", 142),
    fn("opensockets", 143), fn("openstacks", 144), fn("optionkey", 145), fn("altkey", 145),
    fn("owner", 146), fn("peeraddress", 147), fn("param", 148), fn("paramcount", 149),
    fn("params", 150), fn("pendingmessages", 151), fn("platform", 152), fn("processid", 153),
    fn("processor", 154), fn("propertynames", 155), fn("qteffects", 156), fn("qtversion", 157),
    fn("queryregistry", 158), fn("random", 159), fn("result", 160), fn("systemappearance", 161),
    fn("replacetext", 162), fn("screengamma", 163), fn("round", 164), fn("screencolors", 165),
    fn("screendepth", 166), fn("screenloc", 167), fn("screenname", 168), fn("screenrect", 169),
    fn("screenrects", 170), fn("screentype", 171), fn("recordloudness", 172),
    fn("scriptlimits", 173), fn("seconds", 174), fn("secs", 174), fn("sec", 174),
    fn("selectedbutton", 175), fn("selectedchunk", 176), fn("selectedfield", 177),
    fn("selectedimage", 178), fn("selectedline", 179), fn("selectedloc", 180),
    fn("selectedlocation", 180), fn("selectedtext", 181), fn("selectedobjects", 182),
    fn("selobj", 182), fn("setregistry", 183), fn("setresource", 184), fn("shell", 185),
    fn("shiftkey", 186), fn("shortfilepath", 187), fn("sin", 188), fn("sound", 189),
    fn("specialfolderpath", 190), fn("sqrt", 191), fn("stacks", 192), fn("stackspace", 193),
    fn("stddev", 194), fn("standarddeviation", 194), fn("statround", 195), fn("sum", 196),
    fn("syserror", 197), fn("systemversion", 198), fn("tan", 199), fn("target", 200),
    fn("tempname", 201), fn("templatebutton", 202), fn("templatecard", 203),
    fn("templatefield", 204), fn("templategroup", 205), fn("templateimage", 206),
    fn("templategraphic", 207), fn("templateeps", 208), fn("templatescrollbar", 209),
    fn("templateaudioclip", 210), fn("templatevideoclip", 211), fn("templateplayer", 212),
    fn("templatestack", 213), fn("templatewidget", 214), fn("textheightsum", 215),
    fn("ticks", 216), fn("time", 217), fn("tolower", 218), fn("toupper", 219), fn("topstack", 220),
    fn("transpose", 221), fn("trunc", 222), fn("unidecode", 223), fn("uniencode", 224),
    fn("urldecode", 225), fn("urlencode", 226), fn("urlstatus", 227), fn("value", 228),
    fn("variablenames", 229), fn("version", 230), fn("waitdepth", 231), fn("weekdaynames", 232),
    fn("windows", 233), fn("within", 234), fn("wordoffset", 235), fn("deleteregistry", 236),
    fn("listregistry", 237), fn("proxyforurl", 238), fn("arraydecode", 239),
    fn("arrayencode", 240),    // Properties and the adjectives that modify them.
    prop("short", 1), prop("abbreviated", 2), prop("abbrev", 2), prop("abbr", 2), prop("long", 3),
    prop("internet", 4), prop("effective", 5), prop("english", 6), prop("system", 7),
    prop("working", 8), prop("casesensitive", 9), prop("centurycutoff", 10),
    prop("hexnumbers", 11), prop("itemdelimiter", 12), prop("itemdel", 12),
    prop("columndelimiter", 13), prop("columndel", 13), prop("linedelimiter", 14),
    prop("linedel", 14), prop("rowdelimiter", 15), prop("rowdel", 15), prop("numberformat", 16),
    prop("wholematches", 17), prop("usesystemdate", 18), prop("useunicode", 19),
    prop("cursor", 20), prop("defaultcursor", 21), prop("dragspeed", 22),
    prop("editbackground", 24), prop("defaultstack", 25), prop("lockcolormap", 27),
    prop("lockcursor", 28), prop("lockerrors", 29), prop("lockmenus", 30),
    prop("lockmessages", 31), prop("lockmoves", 32), prop("lockrecent", 33),
    prop("lockscreen", 34), prop("playloudness", 39), prop("defaultfolder", 41),
    prop("directory", 41), prop("twelvetime", 42), prop("idlerate", 44), prop("idleticks", 45),
    prop("blinkrate", 46), prop("recursionlimit", 47), prop("typerate", 50),
    prop("repeatrate", 51), prop("dontuseqt", 54), prop("dragdelta", 57),
    prop("navigationarrows", 61), prop("textarrows", 62), prop("tracestack", 79),
    prop("tracedelay", 80), prop("printcardborders", 85), prop("printgutters", 86),
    prop("printmargins", 87), prop("printrotated", 88), prop("printrowsfirst", 89),
    prop("printscale", 90), prop("printername", 91), prop("printersettings", 92),
    prop("printeroutput", 93), prop("printerfeatures", 94), prop("printrectangle", 95),
    prop("printpapersize", 96), prop("printerorientation", 97), prop("printpaperrectangle", 99),
    prop("printtitle", 100), prop("printcopies", 102), prop("printranges", 105),
    prop("dialogdata", 112), prop("acceptdrop", 113), prop("allowabledragactions", 114),
    prop("clipboarddata", 115), prop("dragaction", 117), prop("dragimage", 118),
    prop("dragimageoffset", 119), prop("dragdata", 120), prop("lookandfeel", 124),
    prop("screenmouseloc", 125), prop("backdrop", 130), prop("explicitvariables", 133),
    prop("preservevariables", 134), prop("systemfileselector", 135),
    prop("systemcolorselector", 136), prop("systemprintselector", 137),
    prop("stackfileversion", 140), prop("securemode", 141), prop("tool", 143),
    prop("linesize", 147), prop("penwidth", 148), prop("httpproxy", 152),
    prop("showinvisibles", 155), prop("sockettimeoutinterval", 156), prop("randomseed", 157),
    prop("defaultmenubar", 158), prop("jpegquality", 160), prop("paintcompression", 162),
    prop("relayergroupedcontrols", 165), prop("selectgroupedcontrols", 166),
    prop("selectionhandlecolor", 167), prop("selectionmode", 168), prop("linkcolor", 170),
    prop("linkhilitecolor", 171), prop("linkvisitedcolor", 172), prop("underlinelinks", 173),
    prop("recording", 174), prop("recordrate", 175), prop("recordchannels", 176),
    prop("recordsamplesize", 177), prop("recordcompression", 178), prop("recordformat", 179),
    prop("recordinput", 180), prop("breakpoints", 181), prop("debugcontext", 182),
    prop("executioncontexts", 183), prop("watchedvariables", 185), prop("sslcertificates", 187),
    prop("qtidlerate", 189),
    // Engine-wide settings that have no classic word.
    prop("globalnumber23", 23), prop("filereferences", 26), prop("platformnumber35", 35),
    prop("platformnumber36", 36), prop("platformnumber37", 37), prop("platformtext38", 38),
    prop("audiosetting40", 40), prop("windowopenflag", 43), prop("selectioninterval", 48),
    prop("globalnumber49", 49), prop("globalnumber52", 52), prop("globalflag53", 53),
    prop("globalflag55", 55), prop("globalnumber56", 56), prop("globalflag58", 58),
    prop("globalflag59", 59), prop("globalflag60", 60), prop("globalnumber63", 63),
    prop("platformtext64", 64), prop("globalflag65", 65), prop("globalflag66", 66),
    prop("globalflag67", 67), prop("menuflag68", 68), prop("globalflag69", 69),
    prop("globalflag70", 70), prop("globalflag71", 71), prop("scrollbarlook", 72),
    prop("globalflag73", 73), prop("globalflag74", 74), prop("globaltext75", 75),
    prop("traceflag76", 76), prop("tracenumber77", 77), prop("traceflag78", 78),
    prop("globaltext81", 81), prop("platformtext82", 82), prop("printtext1", 83),
    prop("printtext2", 84), prop("printpaperscale", 98), prop("printflag101", 101),
    prop("printflag103", 103), prop("printmode", 104), prop("printnumber106", 106),
    prop("reserved107", 107), prop("reserved108", 108), prop("reserved109", 109),
    prop("reserved110", 110), prop("reserved111", 111), prop("globalnumber116", 116),
    prop("importsetting", 121), prop("globaltext122", 122), prop("globalnumber123", 123),
    prop("imagenumber126", 126), prop("systemnumber127", 127), prop("screendepthname", 128),
    prop("imagecacheflag", 129), prop("constantfalse131", 131), prop("globalflag132", 132),
    prop("stackfiletype", 138), prop("filetype", 139), prop("globaltext142", 142),
    prop("auxwindowoption", 144), prop("constanttrue145", 145), prop("colorscreen", 146),
    prop("constanttrue149", 149), prop("constanttrue150", 150), prop("globalflag151", 151),
    prop("globaltext153", 153), prop("globaltext154", 154), prop("globalcolor159", 159),
    prop("reserved161", 161), prop("keyflag163", 163), prop("globalnumber164", 164),
    prop("globalrect169", 169), prop("traceflag184", 184), prop("traceflag186", 186),
    prop("platformtext188", 188), prop("globalflag190", 190), prop("globalflag191", 191),
    prop("systemtext", 192), prop("backscriptlist", 193), prop("compatibilityflaga", 257),
    prop("compatibilityflagb", 268), prop("globalnumber283", 283), prop("constanttrue289", 289),
    prop("globalnumber340", 340), prop("constantfalse534", 534), prop("globalnumber542", 542),
    prop("auxiliaryvalue", 543),
    prop("name", 194), prop("id", 198), prop("altid", 202),
    prop("number", 203), prop("showborder", 204), prop("bottom", 205), prop("bottomleft", 206),
    prop("bottomright", 207), prop("foregroundpixel", 208), prop("forepixel", 208),
    prop("backgroundpixel", 209), prop("backpixel", 209), prop("hilitepixel", 210),
    prop("borderpixel", 211), prop("toppixel", 212), prop("bottompixel", 213),
    prop("shadowpixel", 214), prop("focuspixel", 215), prop("foregroundcolor", 216),
    prop("forecolor", 216), prop("backgroundcolor", 217), prop("backcolor", 217),
    prop("hilitecolor", 218), prop("highlightcolor", 218), prop("bordercolor", 219),
    prop("topcolor", 220), prop("bottomcolor", 221), prop("shadowcolor", 222),
    prop("focuscolor", 223), prop("colors", 224), prop("foregroundpattern", 225),
    prop("forepattern", 225), prop("backgroundpattern", 226), prop("backpattern", 226),
    prop("hilitepattern", 227), prop("borderpattern", 228), prop("toppattern", 229),
    prop("bottompattern", 230), prop("shadowpattern", 231), prop("focuspattern", 232),
    prop("patterns", 233), prop("height", 234), prop("left", 235), prop("location", 236),
    prop("loc", 236), prop("locklocation", 237), prop("lockloc", 237), prop("disabled", 238),
    prop("enabled", 239), prop("opaque", 240), prop("rectangle", 241), prop("rect", 241),
    prop("right", 242), prop("shadow", 243), prop("shadowoffset", 244), prop("threed", 245),
    prop("top", 246), prop("topleft", 247), prop("topright", 248), prop("invisible", 249),
    prop("visible", 250), prop("width", 251), prop("borderwidth", 252), prop("selected", 253),
    prop("brush", 254), prop("brushcolor", 255), prop("brushpattern", 256), prop("centered", 258),
    prop("eraser", 259), prop("filled", 260), prop("grid", 261), prop("gridsize", 262),
    prop("penheight", 263), prop("multiple", 264), prop("multispace", 265), prop("pencolor", 266),
    prop("penpattern", 267), prop("ink", 269), prop("roundradius", 270), prop("slices", 271),
    prop("spray", 272), prop("roundends", 273), prop("textalign", 274), prop("textfont", 275),
    prop("textheight", 276), prop("textsize", 277), prop("textstyle", 278), prop("textshift", 279),
    prop("fullscreen", 280), prop("filename", 281), prop("cantdelete", 286),
    prop("cantselect", 287), prop("cantmodify", 288), prop("script", 290), prop("minwidth", 295),
    prop("minheight", 296), prop("maxwidth", 297), prop("maxheight", 298), prop("iconic", 299),
    prop("recentcards", 301), prop("recentnames", 302), prop("mainstack", 303),
    prop("substacks", 304), prop("backgroundids", 305), prop("backgroundnames", 306),
    prop("cardids", 307), prop("cardnames", 308), prop("externals", 309),
    prop("externalcommands", 311), prop("externalfunctions", 312), prop("destroystack", 313),
    prop("destroywindow", 314), prop("password", 316), prop("passkey", 317), prop("mode", 318),
    prop("windowid", 321), prop("decorations", 325), prop("size", 326), prop("customkeys", 334),
    prop("customproperties", 335), prop("custompropertyset", 336), prop("custompropertysets", 337),
    prop("properties", 338), prop("tooltip", 339), prop("menubar", 341), prop("windowshape", 344),
    prop("screen", 351), prop("currentcard", 352), prop("tabgroupbehavior", 353),
    prop("radiobehavior", 354), prop("hilitedbutton", 355), prop("hilitedbuttonid", 356),
    prop("hilitedbuttonname", 357), prop("backgroundbehavior", 360), prop("title", 362),
    prop("defaultbutton", 364), prop("groupids", 365), prop("groupnames", 366),
    prop("callbacks", 369), prop("currenttime", 370), prop("duration", 371), prop("looping", 372),
    prop("playrate", 373), prop("showbadge", 374), prop("showcontroller", 375),
    prop("starttime", 378), prop("endtime", 379), prop("timescale", 380),
    prop("playselection", 381), prop("showselection", 382), prop("paused", 383),
    prop("trackcount", 385), prop("tracks", 386), prop("enabledtracks", 387),
    prop("mediatypes", 388), prop("currentnode", 389), prop("nodes", 390), prop("pan", 391),
    prop("tilt", 392), prop("zoom", 393), prop("constraints", 394), prop("hotspots", 395),
    prop("postscript", 396), prop("angle", 397), prop("prolog", 398), prop("retainimage", 399),
    prop("scale", 401), prop("scaleindependently", 402), prop("xscale", 403), prop("yscale", 404),
    prop("xoffset", 405), prop("yoffset", 406), prop("xextent", 407), prop("yextent", 408),
    prop("currentpage", 409), prop("pagecount", 410), prop("layer", 411), prop("style", 412),
    prop("traversalon", 413), prop("showfocusborder", 414), prop("autohilite", 415),
    prop("hiliteborder", 419), prop("hilitefill", 420), prop("armed", 421), prop("hilite", 422),
    prop("hilited", 422), prop("highlight", 422), prop("highlighted", 422), prop("icon", 423),
    prop("armedicon", 424), prop("disabledicon", 425), prop("hiliteicon", 426),
    prop("visitedicon", 427), prop("hovericon", 428), prop("sharedhilite", 429),
    prop("showicon", 431), prop("showname", 432), prop("menumousebutton", 433),
    prop("menuhistory", 434), prop("menulines", 435), prop("menumode", 436), prop("menuname", 437),
    prop("acceleratortext", 438), prop("acceleratorkey", 439), prop("acceleratormodifiers", 440),
    prop("mnemonic", 441), prop("margins", 442), prop("leftmargin", 443), prop("rightmargin", 444),
    prop("topmargin", 445), prop("bottommargin", 446), prop("default", 447), prop("label", 448),
    prop("labelwidth", 449), prop("family", 450), prop("visited", 451), prop("magnify", 456),
    prop("hotspot", 457), prop("imagepixmapid", 460), prop("maskpixmapid", 461),
    prop("alphadata", 462), prop("imagedata", 463), prop("maskdata", 464), prop("dontdither", 465),
    prop("currentframe", 466), prop("framecount", 467), prop("repeatcount", 468),
    prop("palindromeframes", 469), prop("constantmask", 470), prop("blendlevel", 471),
    prop("resizequality", 472), prop("points", 474), prop("relativepoints", 475),
    prop("startangle", 476), prop("arcangle", 477), prop("polysides", 478), prop("arrowsize", 479),
    prop("markerdrawn", 480), prop("markerfilled", 481), prop("markerlinesize", 482),
    prop("markerpoints", 483), prop("dashes", 484), prop("startarrow", 485), prop("endarrow", 486),
    prop("antialiased", 487), prop("fillrule", 488), prop("fillgradient", 489),
    prop("strokegradient", 490), prop("editmode", 491), prop("capstyle", 492),
    prop("joinstyle", 493), prop("miterlimit", 494), prop("thumbsize", 495),
    prop("thumbposition", 496), prop("thumbpos", 496), prop("lineincrement", 497),
    prop("lineinc", 497), prop("pageincrement", 498), prop("pageinc", 498),
    prop("orientation", 499), prop("startvalue", 500), prop("endvalue", 501),
    prop("showvalue", 502), prop("autotab", 503), prop("dontsearch", 504), prop("dontwrap", 505),
    prop("fixedlineheight", 506), prop("widemargins", 507), prop("firstindent", 508),
    prop("sharedtext", 510), prop("showlines", 511), prop("formattedleft", 512),
    prop("formattedtop", 513), prop("formattedwidth", 514), prop("formattedheight", 515),
    prop("formattedrect", 516), prop("hscroll", 517), prop("vscroll", 518),
    prop("hscrollbar", 519), prop("vscrollbar", 520), prop("scrollbarwidth", 521),
    prop("listbehavior", 522), prop("text", 523), prop("htmltext", 524), prop("rtftext", 525),
    prop("formattedtext", 527), prop("multiplehilites", 528), prop("noncontiguoushilites", 529),
    prop("hilitedlines", 530), prop("tabstops", 531), prop("togglehilites", 532),
    prop("threedhilite", 533), prop("hgrid", 535), prop("vgrid", 536), prop("pageheights", 537),
    prop("linktext", 538), prop("imagesource", 539), prop("selectedcolor", 540),};

// --- 9: find modes -----------------------------------------------------------------------------
constexpr E kSearchModeWords[] = {
    w("normal", 1), w("word", 2), w("words", 2), w("whole", 3), w("chars", 4),
    w("characters", 4), w("string", 5),
};

// --- 10: flip directions -----------------------------------------------------------------------
constexpr E kFlipDirectionWords[] = {w("horizontal", 1), w("vertical", 2)};

// --- 11: words only the go command reads (recent-card steps and fixed stacks) ------------------
constexpr E kGoWords[] = {
    object("back", 2), object("forth", 3), object("forward", 3), object("home", 5), object("help", 6),
};

// --- 12: handler keywords and script-level declarations ----------------------------------------
constexpr E kScriptLevelWords[] = {
    word("on", kWordHandler, 1), word("function", kWordHandler, 2), word("getprop", kWordHandler, 3),
    word("setprop", kWordHandler, 4), word("private", kWordHandler, 5),
    word("constant", kWordDeclaration, 16), word("global", kWordDeclaration, 43),
    word("local", kWordDeclaration, 56),
};

// --- 13: the two inserted-script lists ---------------------------------------------------------
constexpr E kScriptListWords[] = {w("front", 1), w("back", 2)};

// --- 14: what lock and unlock switch -----------------------------------------------------------
constexpr E kLockSettingWords[] = {
    w("colormap", 1), w("cursor", 2), w("error", 3), w("errors", 3), w("dialog", 3), w("dialogs", 3),
    w("menus", 4), w("messages", 5), w("moves", 6), w("recent", 7), w("screen", 8),
};

// --- 15: mark forms ----------------------------------------------------------------------------
constexpr E kMarkWords[] = {w("all", 1), w("by", 2), w("cards", 3), w("finding", 4), w("where", 5)};

// --- 16: open modes ----------------------------------------------------------------------------
constexpr E kOpenModeWords[] = {
    w("append", 0), w("neither", 1), w("read", 3), w("write", 4), w("update", 5), w("text", 6),
    w("binary", 7),
};

// --- 17: wait and move options -----------------------------------------------------------------
constexpr E kWaitOptionWords[] = {w("messages", 1), w("waiting", 2)};

// --- 18: stream kinds --------------------------------------------------------------------------
constexpr E kStreamKindWords[] = {
    w("driver", 2), w("file", 3), w("printing", 5), w("process", 6), w("socket", 7),
    w("stderr", 8), w("stdin", 9), w("stdout", 10),
};

// --- 19: play options --------------------------------------------------------------------------
constexpr E kPlayOptionWords[] = {
    w("audioclip", 1), w("back", 2), w("forward", 3), w("looping", 4), w("options", 5),
    w("pause", 6), w("player", 7), w("resume", 8), w("step", 9), w("stop", 10), w("tempo", 11),
    w("videoclip", 12),
};

// --- 20: what record records -------------------------------------------------------------------
constexpr E kRecordWords[] = {w("sound", 4)};

// --- 21: prepositions of repeat, wait and many commands ----------------------------------------
constexpr E kPrepositionWords[] = {
    w("each", 1), w("for", 2), w("forever", 3), w("step", 4), w("until", 5), w("while", 6),
    w("with", 7),
};

// --- 22: what reset resets ---------------------------------------------------------------------
constexpr E kResetKindWords[] = {
    w("cursors", 1), w("paint", 2), w("printing", 3), w("templateaudioclip", 4),
    w("templatebutton", 5), w("templatecard", 6), w("templateeps", 7), w("templatefield", 8),
    w("templategraphic", 9), w("templategroup", 10), w("templateimage", 11),
    w("templateplayer", 12), w("templatescrollbar", 13), w("templatestack", 14),
    w("templatevideoclip", 15), w("templatewidget", 16),
};

// --- 23: targets of show, hide and print, layers, the message box ------------------------------
constexpr E kShowWords[] = {
    w("all", 1), w("background", 3), w("bkgnd", 3), w("bg", 3), w("break", 4), w("card", 5),
    w("cd", 5), w("groups", 6), w("marked", 7), w("menubar", 8), w("message", 9), w("msg", 9),
    w("box", 9), w("picture", 11), w("pict", 11), w("taskbar", 12), w("stack", 14),
};

// --- 24: sort and select words -----------------------------------------------------------------
constexpr E kSortWords[] = {
    w("of", 1), w("by", 2), w("lines", 3), w("items", 4), w("marked", 5), w("cards", 6),
    w("text", 7), w("numeric", 8), w("international", 9), w("datetime", 10), w("ascending", 11),
    w("descending", 12), w("the", 13),
};

// --- 25: socket security -----------------------------------------------------------------------
constexpr E kSecurityWords[] = {word("verification", kWordStatement, 2)};

// --- 26: what start and stop act on ------------------------------------------------------------
constexpr E kActivityWords[] = {
    w("editing", 2), w("moving", 3), w("player", 4), w("playing", 5), w("recording", 6),
    w("using", 7),
};

// --- 27: clause words --------------------------------------------------------------------------
constexpr E kClauseWords[] = {
    w("nothing", 1), word("without", kWordPosition, 12), object("message", 0), object("keyword", 0),
    object("program", 0), object("application", 0),
};

// --- 28: file-system forms ---------------------------------------------------------------------
constexpr E kPathWords[] = {
    w("folder", 1), w("directory", 1), w("file", 2), w("process", 3), w("url", 4),
};

// --- 29: tools ---------------------------------------------------------------------------------
constexpr E kToolWords[] = {
    w("browse", 1), w("brush", 2), w("bucket", 3), w("button", 4), w("curve", 5), w("dropper", 6),
    w("eyedropper", 6), w("eraser", 7), w("field", 8), w("graphic", 9), w("help", 10),
    w("image", 11), w("line", 13), w("oval", 14), w("pencil", 15), w("pointer", 16),
    word("polygon", kWordToolSecondWord, 17), word("rectangle", kWordToolSecondWord, 18),
    word("rect", kWordToolSecondWord, 18), w("regular", 19), w("round", 20), w("scrollbar", 21),
    w("player", 22), w("select", 24), w("spray", 25), word("can", kWordToolSecondWord, 25),
    word("tool", kWordToolNoun, 0),
};

// --- 30: units and chunks of read, write and repeat for each -----------------------------------
constexpr E kChunkUnitWords[] = {
    w("character", 1), w("characters", 1), w("char", 1), w("chars", 1), w("int1", 2), w("int2", 3),
    w("int4", 4), w("int8", 5), w("item", 6), w("items", 6), w("line", 7), w("lines", 7),
    w("real4", 8), w("real8", 9), w("token", 10), w("tokens", 10), w("word", 11), w("words", 11),
    w("uint1", 12), w("uint2", 13), w("uint4", 14), w("uint8", 15), w("element", 16),
    w("elements", 16), w("key", 17), w("keys", 17),
};

// --- 31: the words of "is a ..." and "is among ..." --------------------------------------------
constexpr E kTypeWords[] = {
    w("a", 0), w("an", 0), w("among", 1), w("color", 2), w("colour", 2), w("date", 3),
    w("time", 3), w("integer", 4), w("boolean", 5), w("logical", 5), w("number", 6), w("point", 7),
    w("rect", 8), w("rectangle", 8), w("array", 9),
};

// --- 32: the this-word of close ----------------------------------------------------------------
constexpr E kThisWords[] = {w("this", 0)};

constexpr auto kSocketOption = sortedTable(kSocketOptionWords);
constexpr auto kEvent = sortedTable(kEventWords);
constexpr auto kDialogKind = sortedTable(kDialogKindWords);
constexpr auto kStatement = sortedTable(kStatementWords);
constexpr auto kDateForm = sortedTable(kDateFormWords);
constexpr auto kCipher = sortedTable(kCipherWords);
constexpr auto kLoop = sortedTable(kLoopWords);
constexpr auto kImportKind = sortedTable(kImportKindWords);
constexpr auto kExpression = sortedTable(kExpressionWords);
constexpr auto kSearchMode = sortedTable(kSearchModeWords);
constexpr auto kFlipDirection = sortedTable(kFlipDirectionWords);
constexpr auto kGo = sortedTable(kGoWords);
constexpr auto kScriptLevel = sortedTable(kScriptLevelWords);
constexpr auto kScriptList = sortedTable(kScriptListWords);
constexpr auto kLockSetting = sortedTable(kLockSettingWords);
constexpr auto kMark = sortedTable(kMarkWords);
constexpr auto kOpenMode = sortedTable(kOpenModeWords);
constexpr auto kWaitOption = sortedTable(kWaitOptionWords);
constexpr auto kStreamKind = sortedTable(kStreamKindWords);
constexpr auto kPlayOption = sortedTable(kPlayOptionWords);
constexpr auto kRecord = sortedTable(kRecordWords);
constexpr auto kPreposition = sortedTable(kPrepositionWords);
constexpr auto kResetKind = sortedTable(kResetKindWords);
constexpr auto kShow = sortedTable(kShowWords);
constexpr auto kSort = sortedTable(kSortWords);
constexpr auto kSecurity = sortedTable(kSecurityWords);
constexpr auto kActivity = sortedTable(kActivityWords);
constexpr auto kClause = sortedTable(kClauseWords);
constexpr auto kPath = sortedTable(kPathWords);
constexpr auto kTool = sortedTable(kToolWords);
constexpr auto kChunkUnit = sortedTable(kChunkUnitWords);
constexpr auto kType = sortedTable(kTypeWords);
constexpr auto kThis = sortedTable(kThisWords);

struct CategoryTable {
  const E* entries;
  uint16_t count;
};

template <size_t N>
constexpr CategoryTable table(const std::array<E, N>& entries) {
  static_assert(N <= UINT16_MAX);
  return {entries.data(), static_cast<uint16_t>(N)};
}

constexpr CategoryTable kCategories[kKeywordCategoryCount] = {
    table(kSocketOption), table(kEvent),      table(kDialogKind), table(kStatement),
    table(kDateForm),     table(kCipher),     table(kLoop),       table(kImportKind),
    table(kExpression),   table(kSearchMode), table(kFlipDirection), table(kGo),
    table(kScriptLevel),  table(kScriptList), table(kLockSetting), table(kMark),
    table(kOpenMode),     table(kWaitOption), table(kStreamKind), table(kPlayOption),
    table(kRecord),       table(kPreposition), table(kResetKind), table(kShow),
    table(kSort),         table(kSecurity),   table(kActivity),   table(kClause),
    table(kPath),         table(kTool),       table(kChunkUnit),  table(kType),
    table(kThis),         {nullptr, 0},
};

// --- Named constants ---------------------------------------------------------------------------
// Cursor constants carry the numbers the cursor property takes.
constexpr NamedConstant kConstantsUnsorted[] = {
    {"empty", "", gNoNumber}, {"false", "false", gNoNumber}, {"true", "true", gNoNumber},
    {"quote", "\"", gNoNumber}, {"return", "\n", gNoNumber}, {"cr", "\n", gNoNumber},
    {"linefeed", "\n", gNoNumber}, {"lf", "\n", gNoNumber}, {"crlf", "\r\n", gNoNumber},
    {"formfeed", "\f", gNoNumber}, {"tab", "\t", gNoNumber}, {"space", " ", gNoNumber},
    {"comma", ",", gNoNumber}, {"colon", ":", gNoNumber}, {"slash", "/", gNoNumber},
    {"backslash", "\\", gNoNumber}, {"eof", "\x04", gNoNumber}, {"null", "", gNoNumber},
    {"up", "up", gNoNumber}, {"down", "down", gNoNumber}, {"home", "home", gNoNumber},
    {"pi", "3.14159265358979323846", std::numbers::pi},
    {"zero", "0", 0}, {"one", "1", 1}, {"two", "2", 2}, {"three", "3", 3}, {"four", "4", 4},
    {"five", "5", 5}, {"six", "6", 6}, {"seven", "7", 7}, {"eight", "8", 8}, {"nine", "9", 9},
    {"ten", "10", 10},
    {"none", "0", 0}, {"busy", "6", 6}, {"hand", "8", 8}, {"ibeam", "9", 9}, {"cross", "13", 13},
    {"watch", "14", 14}, {"help", "15", 15}, {"arrow", "29", 29},
};

constexpr bool constantBefore(const NamedConstant& a, const NamedConstant& b) {
  return std::string_view(a.name) < std::string_view(b.name);
}

constexpr auto kConstants = [] {
  constexpr size_t count = sizeof kConstantsUnsorted / sizeof kConstantsUnsorted[0];
  std::array<NamedConstant, count> sorted{};
  for (size_t i = 0; i < count; ++i) sorted[i] = kConstantsUnsorted[i];
  std::sort(sorted.begin(), sorted.end(), constantBefore);
  return sorted;
}();

// --- Engine messages, in the order of EngineMessage ---------------------------------------------
constexpr const char* kEngineMessageNames[] = {
    "startUp", "shutdownRequest", "shutDown", "relaunch", "errorDialog", "scriptParsingError",
    "reloadStack", "idle", "internalTimer", "internalRepeat", "internalDragScroll",
    "internalSoundPoll", "traceStep", "traceBreak", "traceError", "traceDone", "traceValue",
    "messageHandled", "messageNotHandled", "mouseDown", "mouseUp", "mouseRelease",
    "mouseDoubleDown", "mouseDoubleUp", "mouseMove", "mouseEnter", "mouseLeave", "mouseWithin",
    "mouseStillDown", "keyDown", "keyUp", "rawKeyDown", "rawKeyUp", "commandKeyDown",
    "optionKeyDown", "functionKey", "returnKey", "enterKey", "tabKey", "escapeKey", "backspaceKey",
    "deleteKey", "arrowKey", "copyKey", "cutKey", "pasteKey", "undoKey", "returnInField",
    "enterInField", "help", "dragStart", "dragEnter", "dragMove", "dragLeave", "dragDrop",
    "dragEnd", "focusIn", "focusOut", "openField", "exitField", "closeField", "selectionChanged",
    "selectedObjectChanged", "scrollbarDrag", "scrollbarLineDec", "scrollbarLineInc",
    "scrollbarPageDec", "scrollbarPageInc", "scrollbarBeginning", "scrollbarEnd", "menuPick",
    "colorChanged", "moveControl", "resizeControl", "nameChanged", "idChanged", "newBackground",
    "newStack", "preOpenStack", "openStack", "closeStack", "moveStack", "resizeStack",
    "deleteStack", "mainStackChanged", "closeStackRequest", "saveStackRequest", "libraryStack",
    "releaseStack", "preOpenCard", "openCard", "closeCard", "deleteCard", "preOpenBackground",
    "openBackground", "closeBackground", "preOpenControl", "openControl", "closeControl",
    "deleteBackground", "deleteGroup", "deleteButton", "deleteField", "deleteScrollbar",
    "deletePlayer", "deleteImage", "deleteGraphic", "deleteEps", "deleteWidget", "editScript",
    "playStarted", "playStopped", "currentTimeChanged", "movieText", "hotspotClicked",
    "nodeChanged", "socketClosed", "socketError", "socketTimeout", "loadUrl", "unloadUrl",
    "postUrl", "deleteUrl", "getCachedUrls", "getUrlStatus", "resumeStack", "suspendStack",
    "iconifyStack", "unIconifyStack",};
static_assert(sizeof kEngineMessageNames / sizeof kEngineMessageNames[0] == kEngineMessageCount);

}  // namespace

const char* const kResultVariableName = "it";

const KeywordEntry* keywordTable(int category) {
  return category >= 0 && category < kKeywordCategoryCount ? kCategories[category].entries : nullptr;
}

uint16_t keywordCount(int category) {
  return category >= 0 && category < kKeywordCategoryCount ? kCategories[category].count : 0;
}

const NamedConstant* namedConstantTable() { return kConstants.data(); }
uint16_t namedConstantCount() { return static_cast<uint16_t>(kConstants.size()); }

const uint8_t kZeroByteText[1] = {0};
bool isZeroByteConstant(const NamedConstant* constant) {
  return constant && std::string_view(constant->name) == "null";
}

const char* engineMessageName(EngineMessage message) {
  return message >= 0 && message < kEngineMessageCount ? kEngineMessageNames[message] : "";
}

StringRef engineMessageText(EngineMessage message) { return StringRef::fromCString(engineMessageName(message)); }
