// The statement factory: one case per statement code, building its class with its constants.
#include "script/StatementFactory.h"

#include <new>

#include "commands/ApplicationCommands.h"
#include "commands/ArithmeticCommands.h"
#include "commands/ArrayCommands.h"
#include "commands/CardListCommands.h"
#include "commands/ClipboardCommands.h"
#include "commands/DialogCommands.h"
#include "commands/EncryptionCommands.h"
#include "commands/ExternalCommands.h"
#include "commands/FilterCommand.h"
#include "commands/GoCommand.h"
#include "commands/GroupCommands.h"
#include "commands/ImageCommands.h"
#include "commands/InputCommands.h"
#include "commands/LockCommands.h"
#include "commands/MediaCommands.h"
#include "commands/MessageCommands.h"
#include "commands/ObjectCommands.h"
#include "commands/OpenWindowCommand.h"
#include "commands/PrintCommand.h"
#include "commands/SearchCommands.h"
#include "commands/ShowHideCommands.h"
#include "commands/StreamCommands.h"
#include "commands/TextCommands.h"
#include "commands/TransferCommands.h"
#include "commands/ValueCommands.h"
#include "commands/VisualEffectCommand.h"
#include "script/ControlStructures.h"
#include "script/RepeatStatement.h"

Statement* makeStatement(int code) {
  switch (code) {
    case 1: return new (std::nothrow) AcceptCommand();
    case 2: return new (std::nothrow) AddCommand();
    case 3: return new (std::nothrow) ChoiceDialogCommand();
    case 4: return new (std::nothrow) InputDialogCommand();
    case 5: return new (std::nothrow) BeepCommand();
    case 6: return new (std::nothrow) LeaveSwitchStatement();
    case 7: return new (std::nothrow) BreakpointCommand();
    case 8: return new (std::nothrow) SendCommand(0);
    case 9: return new (std::nothrow) CancelCommand();
    case 10: return new (std::nothrow) WordSettingCommand();
    case 11: return new (std::nothrow) ClickCommand();
    case 12: return new (std::nothrow) CloneCommand();
    case 13: return new (std::nothrow) CloseCommand();
    case 14: return new (std::nothrow) SplitCombineCommand(0x80000000u);
    case 15: return new (std::nothrow) CompactStackCommand();
    case 16: return new (std::nothrow) LocalDeclaration(1);
    case 17: return new (std::nothrow) ConvertCommand();
    case 18: return new (std::nothrow) PlainCopyCommand();
    case 19: return new (std::nothrow) CreateCommand();
    case 20: return new (std::nothrow) CropImageCommand();
    case 21: return new (std::nothrow) CutCommand();
    case 22: return new (std::nothrow) DoCommand(1);
    case 23: return new (std::nothrow) CipherCommand(1);
    case 24: return new (std::nothrow) IgnoredCommand(1);
    case 25: return new (std::nothrow) DeleteCommand();
    case 26: return new (std::nothrow) SetFlagCommand(238, 1);
    case 27: return new (std::nothrow) DispatchCommand();
    case 28: return new (std::nothrow) DivideCommand();
    case 29: return new (std::nothrow) DoCommand(0);
    case 30: return new (std::nothrow) NamedActionCommand();
    case 31: return new (std::nothrow) DragCommand();
    case 32: return new (std::nothrow) OpenWindowCommand(13);
    case 33: return new (std::nothrow) ScriptEditRequestCommand();
    case 34: return new (std::nothrow) SetFlagCommand(238, 0);
    case 35: return new (std::nothrow) CipherCommand(0);
    case 36: return new (std::nothrow) ExitStatement();
    case 37: return new (std::nothrow) ExportCommand();
    case 38: return new (std::nothrow) FilterCommand();
    case 39: return new (std::nothrow) FindCommand();
    case 40: return new (std::nothrow) FlipImageCommand();
    case 41: return new (std::nothrow) FocusCommand();
    case 42: return new (std::nothrow) GetCommand();
    case 43: return new (std::nothrow) GlobalDeclaration();
    case 44: return new (std::nothrow) GoCommand();
    case 45: return new (std::nothrow) GrabCommand();
    case 46: return new (std::nothrow) GroupCommand();
    case 47: return new (std::nothrow) HideCommand();
    case 48: return new (std::nothrow) SetFlagCommand(422, 1);
    case 49: return new (std::nothrow) IfStatement();
    case 50: return new (std::nothrow) ImportCommand();
    case 51: return new (std::nothrow) InsertScriptCommand();
    case 52: return new (std::nothrow) UnionIntersectCommand(1);
    case 53: return new (std::nothrow) KillCommand();
    case 54: return new (std::nothrow) LaunchCommand();
    case 55: return new (std::nothrow) StartCommand(7);
    case 56: return new (std::nothrow) LocalDeclaration(0);
    case 57: return new (std::nothrow) LoadLibraryCommand();
    case 58: return new (std::nothrow) LockCommand();
    case 59: return new (std::nothrow) MarkCommand(1);
    case 60: return new (std::nothrow) OpenWindowCommand(5);
    case 61: return new (std::nothrow) OpenWindowCommand(3);
    case 62: return new (std::nothrow) MoveCommand();
    case 63: return new (std::nothrow) MultiplyCommand();
    case 64: return new (std::nothrow) NextRoundStatement();
    case 65: return new (std::nothrow) OpenCommand();
    case 66: return new (std::nothrow) OpenWindowCommand(9);
    case 67: return new (std::nothrow) OpenWindowCommand(4);
    case 68: return new (std::nothrow) PassStatement();
    case 69: return new (std::nothrow) PasteCommand();
    case 70: return new (std::nothrow) PlaceGroupCommand();
    case 71: return new (std::nothrow) PlayCommand(0);
    case 72: return new (std::nothrow) PopCardCommand();
    case 73: return new (std::nothrow) OpenWindowCommand(8);
    case 74: return new (std::nothrow) PostCommand();
    case 75: return new (std::nothrow) PlayCommand(1);
    case 76: return new (std::nothrow) PrintCommand();
    case 77: return new (std::nothrow) OpenWindowCommand(7);
    case 78: return new (std::nothrow) PushCardCommand();
    case 79: return new (std::nothrow) PutCommand();
    case 80: return new (std::nothrow) QuitCommand();
    case 81: return new (std::nothrow) ReadCommand();
    case 82: return new (std::nothrow) RecordSoundCommand();
    case 83: return new (std::nothrow) NoOpCommand();
    case 85: return new (std::nothrow) RemoveCommand();
    case 86: return new (std::nothrow) RenameCommand();
    case 87: return new (std::nothrow) RepeatStatement();
    case 88: return new (std::nothrow) ReplaceCommand();
    case 89: return new (std::nothrow) ReplyCommand();
    case 90: return new (std::nothrow) RequestCommand();
    case 91: return new (std::nothrow) ResetCommand();
    case 92: return new (std::nothrow) ReturnCommand();
    case 93: return new (std::nothrow) RevertCommand();
    case 94: return new (std::nothrow) RotateImageCommand();
    case 95: return new (std::nothrow) RsaCommand(0);
    case 96: return new (std::nothrow) RsaCommand(1);
    case 97: return new (std::nothrow) RsaCommand(2);
    case 98: return new (std::nothrow) RsaCommand(3);
    case 99: return new (std::nothrow) SaveStackCommand();
    case 100: return new (std::nothrow) ScrollSelectionCommand();
    case 101: return new (std::nothrow) SeekCommand();
    case 102: return new (std::nothrow) SelectCommand();
    case 103: return new (std::nothrow) SendCommand(1);
    case 104: return new (std::nothrow) SetCommand();
    case 105: return new (std::nothrow) OpenWindowCommand(6);
    case 106: return new (std::nothrow) ShowCommand();
    case 107: return new (std::nothrow) SortCommand();
    case 108: return new (std::nothrow) SplitCombineCommand(0);
    case 109: return new (std::nothrow) StartCommand(0);
    case 110: return new (std::nothrow) StopCommand();
    case 111: return new (std::nothrow) SubtractCommand();
    case 112: return new (std::nothrow) SwitchStatement();
    case 113: return new (std::nothrow) ThrowStatement();
    case 114: return new (std::nothrow) OpenWindowCommand(1);
    case 116: return new (std::nothrow) TryStatement();
    case 117: return new (std::nothrow) TypeCommand();
    case 118: return new (std::nothrow) IgnoredCommand(0);
    case 119: return new (std::nothrow) UndoCommand();
    case 120: return new (std::nothrow) UngroupCommand();
    case 121: return new (std::nothrow) SetFlagCommand(422, 0);
    case 122: return new (std::nothrow) UnionIntersectCommand(0);
    case 123: return new (std::nothrow) UnloadLibraryCommand();
    case 124: return new (std::nothrow) UnlockCommand();
    case 125: return new (std::nothrow) MarkCommand(0);
    case 126: return new (std::nothrow) VisualEffectCommand();
    case 127: return new (std::nothrow) WaitCommand();
    case 128: return new (std::nothrow) WriteCommand();
    default: return new (std::nothrow) Statement();  // 84, 115 and codes outside the table
  }
}
