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
#include "objects/Stack.h"  // WindowMode
#include "script/ControlStructures.h"
#include "script/RepeatStatement.h"
#include "script/VocabularyCodes.h"

// Turns a statement code into a fresh node for the parser to fill. The node comes back unparsed,
// with position 0 and no next, and belongs to the caller; its parse comes before its execute. The
// code itself is not passed on, so where several codes share a class, the constructor argument is
// all that tells the node which word it stands for. Allocation is nothrow: null means that memory
// ran out, not that the code is unknown.
Statement* makeStatement(int code) {
  // The switch is over a plain int and has a default, so the compiler does not point out a
  // statement code without a case. Such a code would quietly get the base Statement, which reads
  // nothing after the keyword; a new word therefore needs its case here.
  switch (code) {
    case kStatementAccept: return new (std::nothrow) AcceptCommand();
    case kStatementAdd: return new (std::nothrow) AddCommand();
    case kStatementAnswer: return new (std::nothrow) ChoiceDialogCommand();
    case kStatementAsk: return new (std::nothrow) InputDialogCommand();
    case kStatementBeep: return new (std::nothrow) BeepCommand();
    // Break has a node of its own, apart from ExitStatement and NextRoundStatement, just as
    // ExecStatus keeps kExecLeaveSwitch apart from kExecLeaveLoop and kExecNextRound.
    case kStatementBreak: return new (std::nothrow) LeaveSwitchStatement();
    case kStatementBreakpoint: return new (std::nothrow) BreakpointCommand();
    // Call and send build the same class, so a change to SendCommand reaches both words; only
    // kCall or kSend tells them apart.
    case kStatementCall: return new (std::nothrow) SendCommand(SendCommand::kCall);
    case kStatementCancel: return new (std::nothrow) CancelCommand();
    case kStatementChoose: return new (std::nothrow) WordSettingCommand();
    case kStatementClick: return new (std::nothrow) ClickCommand();
    case kStatementClone: return new (std::nothrow) CloneCommand();
    case kStatementClose: return new (std::nothrow) CloseCommand();
    // Combine and split are two directions of one class; the direction is fixed here, when the
    // node is made, not read from the script text.
    case kStatementCombine: return new (std::nothrow) SplitCombineCommand(SplitCombineCommand::kCombine);
    case kStatementCompact: return new (std::nothrow) CompactStackCommand();
    // Constant and local share LocalDeclaration and differ by its argument, while global has a
    // separate class that needs none.
    case kStatementConstant: return new (std::nothrow) LocalDeclaration(LocalDeclaration::kConstant);
    case kStatementConvert: return new (std::nothrow) ConvertCommand();
    case kStatementCopy: return new (std::nothrow) PlainCopyCommand();
    case kStatementCreate: return new (std::nothrow) CreateCommand();
    case kStatementCrop: return new (std::nothrow) CropImageCommand();
    case kStatementCut: return new (std::nothrow) CutCommand();
    // Same class as the plain do further down; the argument picks the selected frame here and the
    // running frame there.
    case kStatementDebugDo: return new (std::nothrow) DoCommand(DoCommand::kSelectedFrame);
    case kStatementDecrypt: return new (std::nothrow) CipherCommand(CipherCommand::kDecrypt);
    // Define and undefine need their own cases although they are ignored: the default's base
    // Statement reads no tokens, so whatever follows the word would be left for the next scan.
    case kStatementDefine: return new (std::nothrow) IgnoredCommand(IgnoredCommand::kDefine);
    case kStatementDelete: return new (std::nothrow) DeleteCommand();
    case kStatementDisable:
      // The property is the disabled flag, not an enabled one, so disable sets it to true and
      // enable, below, sets it to false.
      return new (std::nothrow) SetFlagCommand(kPropertyDisabled, SetFlagCommand::kTrue);
    case kStatementDispatch: return new (std::nothrow) DispatchCommand();
    case kStatementDivide: return new (std::nothrow) DivideCommand();
    case kStatementDo: return new (std::nothrow) DoCommand(DoCommand::kRunningFrame);
    case kStatementDoMenu: return new (std::nothrow) NamedActionCommand();
    case kStatementDrag: return new (std::nothrow) DragCommand();
    // One class serves every word that opens a window in a given mode; the word decides only the
    // WindowMode handed over. The modes come from objects/Stack.h, so a change to that enum has to
    // be checked against these cases.
    case kStatementDrawer: return new (std::nothrow) OpenWindowCommand(kWindowModeDrawer);
    case kStatementEdit: return new (std::nothrow) ScriptEditRequestCommand();
    case kStatementEnable:
      // False is right for enable: it clears the disabled flag that disable sets.
      return new (std::nothrow) SetFlagCommand(kPropertyDisabled, SetFlagCommand::kFalse);
    case kStatementEncrypt: return new (std::nothrow) CipherCommand(CipherCommand::kEncrypt);
    case kStatementExit: return new (std::nothrow) ExitStatement();
    case kStatementExport: return new (std::nothrow) ExportCommand();
    case kStatementFilter: return new (std::nothrow) FilterCommand();
    case kStatementFind: return new (std::nothrow) FindCommand();
    case kStatementFlip: return new (std::nothrow) FlipImageCommand();
    case kStatementFocus: return new (std::nothrow) FocusCommand();
    case kStatementGet: return new (std::nothrow) GetCommand();
    case kStatementGlobal: return new (std::nothrow) GlobalDeclaration();
    case kStatementGo: return new (std::nothrow) GoCommand();
    case kStatementGrab: return new (std::nothrow) GrabCommand();
    case kStatementGroup: return new (std::nothrow) GroupCommand();
    case kStatementHide: return new (std::nothrow) HideCommand();
    // No inversion here, unlike disable and enable: hilite sets its property to true and unhilite
    // sets it to false.
    case kStatementHilite: return new (std::nothrow) SetFlagCommand(kPropertyHilite, SetFlagCommand::kTrue);
    case kStatementIf: return new (std::nothrow) IfStatement();
    case kStatementImport: return new (std::nothrow) ImportCommand();
    case kStatementInsert: return new (std::nothrow) InsertScriptCommand();
    case kStatementIntersect:
      return new (std::nothrow) UnionIntersectCommand(UnionIntersectCommand::kIntersect);
    case kStatementKill: return new (std::nothrow) KillCommand();
    case kStatementLaunch: return new (std::nothrow) LaunchCommand();
    // Library is a start command with its kind settled in advance as kActivityUsing. The start
    // case passes kKindFromWords instead, leaving the kind to the words of the script.
    case kStatementLibrary: return new (std::nothrow) StartCommand(kActivityUsing);
    case kStatementLocal: return new (std::nothrow) LocalDeclaration(LocalDeclaration::kLocal);
    // Not the counterpart of the library word above: load and unload have a pair of classes of
    // their own, while library goes through StartCommand.
    case kStatementLoad: return new (std::nothrow) LoadLibraryCommand();
    case kStatementLock: return new (std::nothrow) LockCommand();
    case kStatementMark: return new (std::nothrow) MarkCommand(MarkCommand::kMark);
    // Modal takes style 3 and sheet, further down, style 4; modeless and palette take the
    // unprefixed styles 1 and 2.
    case kStatementModal: return new (std::nothrow) OpenWindowCommand(kWindowModeModalStyle3);
    case kStatementModeless: return new (std::nothrow) OpenWindowCommand(kWindowModeStyle1);
    case kStatementMove: return new (std::nothrow) MoveCommand();
    case kStatementMultiply: return new (std::nothrow) MultiplyCommand();
    case kStatementNext: return new (std::nothrow) NextRoundStatement();
    case kStatementOpen: return new (std::nothrow) OpenCommand();
    case kStatementOption: return new (std::nothrow) OpenWindowCommand(kWindowModeOptionMenu);
    case kStatementPalette: return new (std::nothrow) OpenWindowCommand(kWindowModeStyle2);
    case kStatementPass: return new (std::nothrow) PassStatement();
    case kStatementPaste: return new (std::nothrow) PasteCommand();
    case kStatementPlace: return new (std::nothrow) PlaceGroupCommand();
    case kStatementPlay: return new (std::nothrow) PlayCommand(PlayCommand::kPlay);
    case kStatementPop: return new (std::nothrow) PopCardCommand();
    // Easily confused with pulldown: the popup word gets kWindowModePointerPopup, whereas
    // kWindowModePopupMenu belongs to pulldown.
    case kStatementPopup: return new (std::nothrow) OpenWindowCommand(kWindowModePointerPopup);
    case kStatementPost: return new (std::nothrow) PostCommand();
    // Prepare runs through the same class as play; kPrepareOnly is what keeps the two apart.
    case kStatementPrepare: return new (std::nothrow) PlayCommand(PlayCommand::kPrepareOnly);
    case kStatementPrint: return new (std::nothrow) PrintCommand();
    case kStatementPulldown: return new (std::nothrow) OpenWindowCommand(kWindowModePopupMenu);
    case kStatementPush: return new (std::nothrow) PushCardCommand();
    case kStatementPut: return new (std::nothrow) PutCommand();
    case kStatementQuit: return new (std::nothrow) QuitCommand();
    case kStatementRead: return new (std::nothrow) ReadCommand();
    case kStatementRecord: return new (std::nothrow) RecordSoundCommand();
    case kStatementRefresh: return new (std::nothrow) NoOpCommand();
    case kStatementRemove: return new (std::nothrow) RemoveCommand();
    case kStatementRename: return new (std::nothrow) RenameCommand();
    case kStatementRepeat: return new (std::nothrow) RepeatStatement();
    case kStatementReplace: return new (std::nothrow) ReplaceCommand();
    case kStatementReply: return new (std::nothrow) ReplyCommand();
    case kStatementRequest: return new (std::nothrow) RequestCommand();
    case kStatementReset: return new (std::nothrow) ResetCommand();
    case kStatementReturn: return new (std::nothrow) ReturnCommand();
    case kStatementRevert: return new (std::nothrow) RevertCommand();
    case kStatementRotate: return new (std::nothrow) RotateImageCommand();
    // The four RSA words are one class with two choices, encrypt or decrypt and private or public
    // key. They pair up crosswise: what encrypt makes with the public key, decrypt opens with the
    // private one, and what sign makes with the private key, verify opens with the public one.
    // Changing the key of one word breaks its partner.
    case kStatementRsaDecrypt: return new (std::nothrow) RsaCommand(RsaCommand::kDecryptWithPrivateKey);
    case kStatementRsaVerify: return new (std::nothrow) RsaCommand(RsaCommand::kDecryptWithPublicKey);
    case kStatementRsaSign: return new (std::nothrow) RsaCommand(RsaCommand::kEncryptWithPrivateKey);
    case kStatementRsaEncrypt: return new (std::nothrow) RsaCommand(RsaCommand::kEncryptWithPublicKey);
    case kStatementSave: return new (std::nothrow) SaveStackCommand();
    case kStatementScrollSelection: return new (std::nothrow) ScrollSelectionCommand();
    case kStatementSeek: return new (std::nothrow) SeekCommand();
    case kStatementSelect: return new (std::nothrow) SelectCommand();
    case kStatementSend: return new (std::nothrow) SendCommand(SendCommand::kSend);
    case kStatementSet: return new (std::nothrow) SetCommand();
    case kStatementSheet: return new (std::nothrow) OpenWindowCommand(kWindowModeModalStyle4);
    case kStatementShow: return new (std::nothrow) ShowCommand();
    case kStatementSort: return new (std::nothrow) SortCommand();
    case kStatementSplit: return new (std::nothrow) SplitCombineCommand(SplitCombineCommand::kSplit);
    // The kind is still open at this point, so it has to come from the words after start; compare
    // library, which fixes it here.
    case kStatementStart: return new (std::nothrow) StartCommand(StartCommand::kKindFromWords);
    case kStatementStop: return new (std::nothrow) StopCommand();
    case kStatementSubtract: return new (std::nothrow) SubtractCommand();
    case kStatementSwitch: return new (std::nothrow) SwitchStatement();
    case kStatementThrow: return new (std::nothrow) ThrowStatement();
    case kStatementTopLevel: return new (std::nothrow) OpenWindowCommand(kWindowModeEditable);
    case kStatementTry: return new (std::nothrow) TryStatement();
    case kStatementType: return new (std::nothrow) TypeCommand();
    case kStatementUndefine: return new (std::nothrow) IgnoredCommand(IgnoredCommand::kUndefine);
    case kStatementUndo: return new (std::nothrow) UndoCommand();
    case kStatementUngroup: return new (std::nothrow) UngroupCommand();
    case kStatementUnhilite:
      return new (std::nothrow) SetFlagCommand(kPropertyHilite, SetFlagCommand::kFalse);
    case kStatementUnion: return new (std::nothrow) UnionIntersectCommand(UnionIntersectCommand::kUnion);
    case kStatementUnload: return new (std::nothrow) UnloadLibraryCommand();
    case kStatementUnlock: return new (std::nothrow) UnlockCommand();
    case kStatementUnmark: return new (std::nothrow) MarkCommand(MarkCommand::kUnmark);
    case kStatementVisual: return new (std::nothrow) VisualEffectCommand();
    case kStatementWait: return new (std::nothrow) WaitCommand();
    case kStatementWrite: return new (std::nothrow) WriteCommand();
    // A base node instead of null, so that null keeps its single meaning. Its parse records the
    // position and succeeds, and its execute answers kExecContinue, so the handler goes on with
    // the next statement.
    default: return new (std::nothrow) Statement();  // redraw, trace and codes outside the table
  }
}
