// The printer of the window-system layer: the job on a cairo PDF or PostScript surface, the
// settings text, and the CUPS programs lp and lpstat.
#include "print/PagePrinter.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "graphics/RecordingDrawContext.h"
#include "graphics/ScaledDrawContext.h"
#include "platform/Platform.h"
#include "shell/Allocator.h"

// Turns recorded drawing into pages of a PDF or PostScript file and then hands the file to CUPS or
// moves it to a chosen path. beginJob makes a temporary file and a PageJob on it; each image is
// recorded between beginImage and endImage, magnified into a raster and painted on the page, and
// endJob finishes the surface and delivers the file. A job without images delivers nothing. The
// paper, orientation, copies and printer choice live in PagePrinter and can be saved to text and
// restored. The job's target and title are also kept there between beginJob and endJob, so one job
// runs at a time.
extern char** environ;

namespace {

// The dots per inch a card image is rastered at on the page, and the largest magnification.
constexpr double kRasterDpi = 288.0;
// A small card image stretched over a page would otherwise ask for a very large raster: 100 pixels
// across 500 points want a factor of 20 and get 8.
constexpr int kMaxFactor = 8;
// The largest raster of one card image, in pixels (128 MB at 32 bits): bigger card images are
// rastered at a lower factor.
constexpr double kMaxRasterPixels = 32.0 * 1024 * 1024;

// The comparison is case-sensitive, so a name ending in ".PS" does not match ".ps". The length
// test comes first because compare would throw for a start past the end.
bool endsWith(const std::string& text, const char* tail) {
  const size_t n = std::strlen(tail);
  return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// The title as UTF-8: kept when it is valid UTF-8, else read as Latin-1.
std::string utf8Title(const char* title) {
  const std::string text(title);
  bool valid = true;
  for (size_t i = 0; i < text.size() && valid;) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length of the sequence; 0 marks a byte that cannot start one, such
    // as a stray continuation byte, and ends the check.
    const size_t length = c < 0x80             ? 1
                          : (c & 0xE0) == 0xC0 ? 2
                          : (c & 0xF0) == 0xE0 ? 3
                          : (c & 0xF8) == 0xF0 ? 4
                                               : 0;
    valid = length > 0 && i + length <= text.size();
    // Each following byte must have the form 10xxxxxx. The Latin-1 letter 0xE9 before a plain "a"
    // claims three bytes and fails here, so the whole title is converted.
    for (size_t k = 1; valid && k < length; ++k)
      valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    i += length;
  }
  if (valid) return text;
  std::string converted;
  for (const unsigned char c : text) {
    // Latin-1 bytes from 0x80 up become two bytes: 0xE9 gives 0xC0 | 3 = 0xC3 and then 0x80 | 0x29
    // = 0xA9.
    if (c >= 0x80) converted += static_cast<char>(0xC0 | (c >> 6));
    converted += static_cast<char>(c < 0x80 ? c : 0x80 | (c & 0x3F));
  }
  return converted;
}

// The job: pages on a cairo surface written to a temporary file. A page is begun by its first
// image, so breaks without images after them leave no empty page.
class PageJob : public PrintJob {
 public:
  // Only stores the values; start makes the surface and can fail. Width and height are in points,
  // 72 to the inch, as cairo's PDF and PostScript surfaces take them.
  PageJob(std::string temporary, bool postscript, double width, double height)
      : temporary_(std::move(temporary)), postscript_(postscript), width_(width), height_(height) {}
  // Cleans up at whatever stage the job stopped. The file is removed last, after the surface that
  // writes to it is gone.
  ~PageJob() override {
    delete recording_;
    if (cairo_) cairo_destroy(cairo_);
    if (surface_) cairo_surface_destroy(surface_);
    if (!temporary_.empty()) std::remove(temporary_.c_str());
  }

  // Makes the surface; false when it cannot write the temporary file.
  bool start(const char* title) {
    const std::string utf8 = utf8Title(title);
    if (postscript_) {
      surface_ = cairo_ps_surface_create(temporary_.c_str(), width_, height_);
      if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return false;
      std::string comment = "%%Title: ";
      // Line breaks become spaces, since a DSC comment is a single line and the rest of the title
      // would otherwise land in the file as a line of its own.
      for (const char c : utf8) comment += c == '\n' || c == '\r' ? ' ' : c;
      cairo_ps_surface_dsc_comment(surface_, comment.c_str());
    } else {
      surface_ = cairo_pdf_surface_create(temporary_.c_str(), width_, height_);
      if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return false;
      cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, utf8.c_str());
    }
    cairo_ = cairo_create(surface_);
    return cairo_status(cairo_) == CAIRO_STATUS_SUCCESS;
  }

  // Only marks the job. finish then answers that there is nothing to deliver, and endJob returns
  // kJobCancelled.
  int abort() override {
    aborted_ = true;
    return kJobCancelled;
  }

  int newPage() override {
    // Only remembers the break; paint carries it out before the next image. Breaks before the
    // first image are ignored, and several in a row count as one.
    if (pageHasImages_) breakPending_ = true;
    return kJobGoOn;
  }

  int beginImage(double sourceLeft, double sourceTop, double sourceRight, double sourceBottom,
                 double pageLeft, double pageTop, double pageRight, double pageBottom,
                 DrawContext*& context) override {
    context = nullptr;
    // A recording that was begun but never ended is dropped here without being drawn.
    delete recording_;
    recording_ = nullptr;
    const double sw = sourceRight - sourceLeft, sh = sourceBottom - sourceTop;
    // The source must fit the 16-bit fields of Rect. An empty or too large one gives a null
    // context with kJobGoOn, so the caller must check the context before drawing.
    if (sw < 1 || sh < 1 || sw > 32767 || sh > 32767) return kJobGoOn;  // nothing to draw
    source_ = Rect{static_cast<int16_t>(sourceLeft), static_cast<int16_t>(sourceTop),
                   static_cast<uint16_t>(sw), static_cast<uint16_t>(sh)};
    pageLeft_ = pageLeft;
    pageTop_ = pageTop;
    pageWidth_ = pageRight - pageLeft;
    pageHeight_ = pageBottom - pageTop;
    // The job owns the recording; the caller only draws into it until endImage. Nothing reaches
    // the page before then.
    recording_ = new (std::nothrow) RecordingDrawContext(&source_);
    if (!recording_) return kJobError;
    context = recording_;
    return kJobGoOn;
  }

  int endImage(DrawContext* context) override {
    // A context that is not the current recording, including null from a skipped image, is ignored
    // without an error.
    if (!recording_ || context != recording_) return kJobGoOn;
    int code = placeRaster();
    delete recording_;
    recording_ = nullptr;
    return code;
  }

  // Ends the surface. Answers whether a page was drawn, and with `failed` whether writing failed.
  bool finish(bool& failed) {
    failed = false;
    if (cairo_) {
      // The status is read before the context is destroyed, as an error in drawing is kept there.
      failed = cairo_status(cairo_) != CAIRO_STATUS_SUCCESS;
      cairo_destroy(cairo_);
      cairo_ = nullptr;
    }
    if (surface_) {
      // Finishing writes out what is left, so write errors such as a full disk may show only now;
      // the status must be read after this and before the surface is destroyed.
      cairo_surface_finish(surface_);
      failed = failed || cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS;
      cairo_surface_destroy(surface_);
      surface_ = nullptr;
    }
    return anyImages_ && !aborted_;
  }

  bool aborted() const { return aborted_; }
  // The temporary file, handed over: the job no longer removes it.
  std::string takeTemporary() { return std::move(temporary_); }

 private:
  // The smallest whole factor giving kRasterDpi on the page for the source's size, at most
  // kMaxFactor, and lower when the raster would pass 16-bit sizes or kMaxRasterPixels.
  int factor() const {
    // 288 / 72 is 4 raster pixels per point. A source 1000 wide on 500 points needs 4 * 500 / 1000
    // = 2, and the larger need of the two directions wins.
    const double need = std::max(kRasterDpi / 72.0 * pageWidth_ / source_.width,
                                 kRasterDpi / 72.0 * pageHeight_ / source_.height);
    // The tiny amount taken off keeps rounding noise, such as 4.0000000001, from being raised to
    // 5.
    int f = std::clamp(static_cast<int>(std::ceil(need - 1e-9)), 1, kMaxFactor);
    auto tooBig = [&](int k) {
      return source_.width * k > 32767 || source_.height * k > 32767 ||
             static_cast<double>(source_.width) * source_.height * k * k > kMaxRasterPixels;
    };
    while (f > 1 && tooBig(f)) --f;
    return f;
  }

  // Replays the recording magnified into a raster and paints it at the page rectangle.
  int placeRaster() {
    if (!gPlatform || !cairo_) return kJobError;
    const int f = factor();
    const auto rw = static_cast<uint16_t>(source_.width * f), rh = static_cast<uint16_t>(source_.height * f);
    DrawContext* raster = gPlatform->createOffscreenContext(rw, rh, 1, 1);
    if (!raster) return kJobError;
    {
      // The inner block ends the scaling context before the raster beneath it is locked and
      // released.
      ScaledDrawContext scaled(raster, static_cast<uint16_t>(f));
      // The recording uses source coordinates, so the source's top left corner has to be passed on
      // as the origin of the raster.
      scaled.setOrigin(source_.x, source_.y);
      recording_->replay(&scaled);
    }
    Bitmap* bits = raster->lockBitmap();
    int code = kJobError;
    // Just 32-bit rasters can be copied row by row into cairo's RGB24 format, which also takes
    // four bytes per pixel. For others the code stays kJobError.
    if (bits && bits->bitsPerPixel == 32) {
      cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, bits->width, bits->height);
      if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
        // cairo asks for a flush before its pixels are touched directly and for mark_dirty
        // afterwards; without them it may work from outdated contents.
        cairo_surface_flush(image);
        uint8_t* target = cairo_image_surface_get_data(image);
        const int stride = cairo_image_surface_get_stride(image);
        // Rows are copied one at a time because the two bitmaps may pad their rows differently.
        for (int y = 0; y < bits->height; ++y)
          std::memcpy(target + static_cast<size_t>(y) * stride,
                      bits->data + static_cast<size_t>(y) * bits->bytesPerRow,
                      static_cast<size_t>(bits->width) * 4);
        cairo_surface_mark_dirty(image);
        code = paint(image, bits->width, bits->height);
      }
      cairo_surface_destroy(image);
    }
    if (bits) raster->unlockBitmap(bits);
    gPlatform->releaseContext(raster);
    return code;
  }

  int paint(cairo_surface_t* image, int width, int height) {
    // The pending break is done now that there is something to draw, so a break at the end of the
    // job adds no empty page.
    if (breakPending_) {
      cairo_show_page(cairo_);
      breakPending_ = false;
    }
    cairo_save(cairo_);
    cairo_rectangle(cairo_, pageLeft_, pageTop_, pageWidth_, pageHeight_);
    cairo_clip(cairo_);
    cairo_translate(cairo_, pageLeft_, pageTop_);
    // Maps raster pixels to points: a raster 1600 wide on 400 points is scaled by 0.25, which is
    // 288 pixels to the inch.
    cairo_scale(cairo_, pageWidth_ / width, pageHeight_ / height);
    cairo_set_source_surface(cairo_, image, 0, 0);
    // Without this filter cairo would smooth between pixels and blur the hard edges of the
    // magnified raster.
    cairo_pattern_set_filter(cairo_get_source(cairo_), CAIRO_FILTER_NEAREST);
    cairo_paint(cairo_);
    cairo_restore(cairo_);
    pageHasImages_ = anyImages_ = true;
    return cairo_status(cairo_) == CAIRO_STATUS_SUCCESS ? kJobGoOn : kJobError;
  }

  std::string temporary_;
  bool postscript_;
  double width_, height_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cairo_ = nullptr;
  RecordingDrawContext* recording_ = nullptr;
  Rect source_;
  double pageLeft_ = 0, pageTop_ = 0, pageWidth_ = 0, pageHeight_ = 0;
  bool pageHasImages_ = false, anyImages_ = false, breakPending_ = false, aborted_ = false;
};

// A new empty temporary file from the pattern (XXXXXX before a suffix of the length), readable
// as a new file is under the umask, since it becomes the target; empty when none can be made.
std::string makeTemporary(std::string pattern, int suffixLength) {
  // mkstemps replaces the XXXXXX in the string itself, so pattern holds the real name afterwards.
  // The suffix length tells it where the X's end, 4 for ".pdf".
  int fd = mkstemps(pattern.data(), suffixLength);
  if (fd < 0) return {};
  // umask can only be read by setting it, so it is put back at once. With a mask of 022 the file
  // gets 0644 instead of the 0600 mkstemps gives it.
  const mode_t mask = umask(0);
  umask(mask);
  (void)fchmod(fd, 0666 & ~mask);  // the file stays private when this fails
  close(fd);
  return pattern;
}

}  // namespace

PagePrinter::PagePrinter() { platformDestination(); }
PagePrinter::~PagePrinter() = default;

// Runs a program found on the PATH, without a shell, and waits for it to end. Returns its exit
// status, or -1 when it could not be started or was ended by a signal. argv must end with a null
// pointer.
int PagePrinter::runProgram(const char* const* argv, std::string* output) {
  int pipeFds[2] = {-1, -1};
  // Close-on-exec keeps both pipe ends out of the new program; the copy that dup2 makes as its
  // standard output does not carry the flag and stays open.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must be closed before reading, or read would never see the end of the
  // output.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    return -1;
  }
  char buffer[4096];
  ssize_t n;
  // The output is read to the end even when nobody wants it, so the program cannot block on a full
  // pipe while the parent waits for it.
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) != 0) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (output) output->append(buffer, static_cast<size_t>(n));
  }
  close(pipeFds[0]);
  int status = 0;
  // Collects the ended program so that it does not stay as a zombie; a wait broken by a signal is
  // tried again.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool PagePrinter::printerListed(const std::string& name) {
  std::string listing;
  const char* argv[] = {"lpstat", "-e", nullptr};
  if (runProgram(argv, &listing) != 0) return false;
  size_t start = 0;
  while (start < listing.size()) {
    size_t end = listing.find('\n', start);
    if (end == std::string::npos) end = listing.size();
    // The whole line must match, so "lab" does not match a line "lab2". A last line without a line
    // break is compared too.
    if (listing.compare(start, end - start, name) == 0) return true;
    start = end + 1;
  }
  return false;
}

void PagePrinter::platformReset() {
  printer_.clear();
  platformDestination();
}

void PagePrinter::platformDestination() {
  // Copies and collate for a printer, none for a file.
  printerFeatures = destination == 0 || destination == 1 ? 3u : 0u;
}

// Null or no choice means the default printer, for which endJob leaves out the -d option. On false
// the earlier choice stays.
bool PagePrinter::selectPrinter(const char* name) {
  if (!name) {
    printer_.clear();
    return true;
  }
  // A name starting with '-' could be taken for an option by lp, and an empty one names no
  // printer. These tests come before lpstat is run.
  if (name[0] == '-' || name[0] == '\0' || !printerListed(name)) return false;
  printer_ = name;
  return true;
}

// Reads what settingsBytes wrote. Values are gathered in locals and stored after all checks have
// passed, so bad text leaves the settings unchanged. Lines that are missing keep the present
// value, except the printer, which goes back to the default.
bool PagePrinter::restoreSettings(const uint8_t* bytes, uint32_t length) {
  const std::string text(reinterpret_cast<const char*>(bytes), length);
  const size_t headerLength = std::strlen(kSettingsHeader);
  if (text.compare(0, headerLength, kSettingsHeader) != 0) return false;
  std::string printer;
  int32_t width = paperWidth, height = paperHeight, turn = orientation, count = copies;
  size_t start = headerLength;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // Each line must end with a line break, so text that was cut short is refused.
    if (end == std::string::npos) return false;
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    char extra = 0;
    if (line.rfind("printer ", 0) == 0) {
      printer = line.substr(8);
    } else if (std::sscanf(line.c_str(), "paper %d %d%c", &width, &height, &extra) == 2) {
    } else if (std::sscanf(line.c_str(), "orientation %d%c", &turn, &extra) == 1 && turn >= 0 && turn <= 3) {
    } else if (std::sscanf(line.c_str(), "copies %d%c", &count, &extra) == 1 && count > 0) {
    } else {
      return false;
    }
  }
  if (width <= 0 || height <= 0) return false;
  // The last check, because it changes printer_ when it succeeds; nothing after it can fail. A
  // saved printer that is no longer listed makes the whole restore fail.
  if (!selectPrinter(printer.empty() ? nullptr : printer.c_str())) return false;
  paperWidth = width;
  paperHeight = height;
  orientation = turn;
  copies = count;
  return true;
}

// The result is empty for the default printer, and the pointer is good only until the printer is
// changed.
const char* PagePrinter::currentPrinterName() { return printer_.c_str(); }

uint8_t* PagePrinter::settingsBytes(uint32_t& length) {
  std::string text = kSettingsHeader;
  // Left out for the default printer; restoreSettings takes a missing line the same way.
  if (!printer_.empty()) text += "printer " + printer_ + "\n";
  text += "paper " + std::to_string(paperWidth) + " " + std::to_string(paperHeight) + "\n";
  text += "orientation " + std::to_string(orientation) + "\n";
  text += "copies " + std::to_string(copies) + "\n";
  // The block has no closing zero byte, so length must be kept with it.
  auto* block = static_cast<uint8_t*>(allocateMemory(static_cast<uint32_t>(text.size())));
  if (!block) {
    length = 0;
    return nullptr;
  }
  std::memcpy(block, text.data(), text.size());
  length = static_cast<uint32_t>(text.size());
  return block;
}

int PagePrinter::beginJob(const char* title, PrintJob*& out) {
  out = nullptr;
  std::string temporary, target;
  bool postscript = false;
  if (destination == 2) {
    if (!destinationName || !*destinationName) return kJobError;
    target = destinationName;
    postscript = endsWith(target, ".ps");
    // The temporary file lies beside the target, so the rename in endJob stays within one file
    // system and an existing target is replaced in one step, after the job has succeeded.
    temporary = makeTemporary(target + ".XXXXXX", 0);
  } else if (destination == 0 || destination == 1) {
    const char* argv[] = {"lpstat", "-e", nullptr};
    std::string listing;
    // Checks that CUPS answers before any page is drawn; the list itself is not used.
    if (runProgram(argv, &listing) != 0) return kJobError;  // no CUPS
    const char* folder = std::getenv("TMPDIR");
    temporary = makeTemporary(std::string(folder && *folder ? folder : "/tmp") + "/xk-print-XXXXXX.pdf", 4);
  } else {
    return kJobError;
  }
  if (temporary.empty()) return kJobError;
  // Orientations 2 and 3 swap the sides: paper of 612 by 792 points gives a page 792 wide and 612
  // high.
  const bool landscape = orientation == 2 || orientation == 3;
  auto* job = new (std::nothrow) PageJob(temporary, postscript, landscape ? paperHeight : paperWidth,
                                         landscape ? paperWidth : paperHeight);
  if (!job) {
    // There is no job yet whose destructor would remove the file.
    std::remove(temporary.c_str());
    return kJobError;
  }
  // Set before start runs, so when start fails the caller gets both an error and a job, and must
  // still pass the job to endJob to have it deleted.
  out = job;
  if (!job->start(title)) return kJobError;
  title_ = title;
  jobTarget_ = target;
  return kJobGoOn;
}

// Takes over the job and deletes it in all cases. A cancelled, failed or empty job delivers
// nothing, and an empty one still returns kJobGoOn.
int PagePrinter::endJob(PrintJob* ended) {
  auto* job = static_cast<PageJob*>(ended);
  if (!job) return kJobGoOn;
  bool failed = false;
  const bool drawn = job->finish(failed);
  int code = job->aborted() ? kJobCancelled : failed ? kJobError : kJobGoOn;
  if (drawn && code == kJobGoOn) {
    // From here this function and not the job answers for the file, and must remove it or move it
    // to the target.
    std::string temporary = job->takeTemporary();
    if (!jobTarget_.empty()) {
      if (std::rename(temporary.c_str(), jobTarget_.c_str()) != 0) code = kJobError;
    } else {
      std::vector<const char*> argv = {"lp"};
      if (!printer_.empty()) {
        argv.push_back("-d");
        argv.push_back(printer_.c_str());
      }
      const std::string count = std::to_string(std::max(copies, 1));
      // The pointers go into count, title_, printer_ and temporary, which must live until
      // runProgram returns. The "--" ends the options, so the path is read as a file name.
      argv.insert(argv.end(), {"-n", count.c_str(), "-t", title_.c_str(), "--", temporary.c_str(), nullptr});
      if (runProgram(argv.data(), nullptr) != 0) code = kJobError;
    }
    // lp has passed the file to the CUPS scheduler by the time it ends, so the file can go. After
    // a successful rename the temporary name no longer exists and there is nothing to remove.
    if (code != kJobGoOn || jobTarget_.empty()) std::remove(temporary.c_str());
  }
  delete job;
  return code;
}
