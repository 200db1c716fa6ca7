// Drag and drop of the X11 binding under Xvfb: between two processes through XDND, and onto the
// program's own window by the direct road. xdotool holds the button and moves the pointer.
#include "X11TestSupport.h"

namespace x11test {
namespace {

class X11DragDropTest : public X11Test {
 protected:
  // Moves the pointer in steps and releases the button, from a background shell. The pauses
  // leave the other side time to answer each step.
  pid_t driveDrag(const std::string& moves) {
    std::string line = "sleep 0.5; " + moves + " sleep 0.6; xdotool mouseup 1";
    pid_t child = fork();
    if (child == 0) {
      execl("/bin/sh", "sh", "-c", line.c_str(), nullptr);
      _exit(127);
    }
    return child;
  }
};

TEST_F(X11DragDropTest, TextDraggedToAnotherProcessReachesItsDropEntryPoint) {
  int report[2], ready[2];
  ASSERT_EQ(pipe(report), 0);
  ASSERT_EQ(pipe(ready), 0);
  pid_t target = fork();
  if (target == 0) {
    // The other process: a window at (400, 100) that takes copies and reports the dropped text.
    close(report[0]);
    close(ready[0]);
    X11Options options;
    options.displayName = displayName.c_str();
    X11Platform other(options);
    RecordingEvents recorder;
    other.setWindowEvents(&recorder);
    WindowRequest request;
    request.rect = Rect{400, 100, 200, 200};
    NativeWindow* window = other.createWindow(request);
    other.showWindow(window);
    XSync(other.display(), False);
    (void)other.pumpEvents(0.2, 1, 0);
    (void)!write(ready[1], "r", 1);
    double end = other.now() + 15;
    while (!recorder.saw("drop") && other.now() < end) (void)other.pumpEvents(0.05, 1, 1);
    std::string line = recorder.droppedText + "|";
    for (const std::string& call : recorder.inputCalls()) line += call + ";";
    (void)!write(report[1], line.data(), line.size());
    _exit(0);
  }
  close(report[1]);
  close(ready[1]);
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);

  openWindow({0, 0, 200, 200});
  run("xdotool mousemove --sync 50 50 mousedown 1");
  pid_t driver = driveDrag(
      "xdotool mousemove 450 150; sleep 0.3; xdotool mousemove 455 160; sleep 0.3; xdotool mousemove 460 "
      "170;");
  std::string text = "dropped caf\xE9 \x80 on mouseUp\n  put 1 into x\nend mouseUp";
  TransferItems data{{TransferItem{TransferFormat::Text, text}}};
  int action = platform->startDrag(reinterpret_cast<uintptr_t>(&data), 2, nullptr, nullptr);
  waitpid(driver, nullptr, 0);
  std::string got;
  char buffer[4096];
  ssize_t n;
  while ((n = read(report[0], buffer, sizeof buffer)) > 0) got.append(buffer, static_cast<size_t>(n));
  waitpid(target, nullptr, 0);
  EXPECT_EQ(action, 2);  // copied
  // The text arrives as data, whole; the target saw enter, motion and the drop.
  ASSERT_NE(got.find('|'), std::string::npos) << got;
  EXPECT_EQ(got.substr(0, got.find('|')), text);
  std::string calls = got.substr(got.find('|') + 1);
  EXPECT_EQ(calls.rfind("dragenter;dragmove;", 0), 0u) << calls;
  EXPECT_NE(calls.find("drop;"), std::string::npos) << calls;
}

TEST_F(X11DragDropTest, DragOntoTheProgramsOwnWindowTakesTheDirectRoad) {
  NativeWindow* source = openWindow({0, 0, 150, 150});
  NativeWindow* target = openWindow({300, 0, 150, 150});
  run("xdotool mousemove --sync 40 40 mousedown 1");
  pid_t driver = driveDrag("xdotool mousemove 350 50; sleep 0.2; xdotool mousemove 360 60;");
  TransferItems data{{TransferItem{TransferFormat::Text, "own"}}};
  events.calls.clear();
  events.dragAction = 1;
  int action = platform->startDrag(reinterpret_cast<uintptr_t>(&data), 3, nullptr, nullptr);
  waitpid(driver, nullptr, 0);
  EXPECT_EQ(action, 1);               // moved
  EXPECT_EQ(events.dragData, &data);  // the program's own data, not a copy
  EXPECT_EQ(events.droppedText, "own");
  std::string id = std::to_string(target->number);
  EXPECT_TRUE(events.saw("dragenter " + id));
  EXPECT_TRUE(events.saw("drop " + id));
  platform->destroyWindow(source);
  platform->destroyWindow(target);
}

TEST_F(X11DragDropTest, DropThatNoWindowTakesEndsWithNoAction) {
  openWindow({0, 0, 150, 150});
  run("xdotool mousemove --sync 40 40 mousedown 1");
  pid_t driver = driveDrag("xdotool mousemove 700 700; sleep 0.2; xdotool mousemove 710 710;");
  TransferItems data{{TransferItem{TransferFormat::Text, "nowhere"}}};
  EXPECT_EQ(platform->startDrag(reinterpret_cast<uintptr_t>(&data), 2, nullptr, nullptr), 0);
  waitpid(driver, nullptr, 0);
}

}  // namespace
}  // namespace x11test
