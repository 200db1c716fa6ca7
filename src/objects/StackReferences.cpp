// A stack's file references (stack names and the files they are found in), its file path and
// paths relative to it, and the stacks that stack references name.
#include <sys/stat.h>

#include <string>

#include "objects/Stack.h"
#include "shell/Allocator.h"
#include "shell/Application.h"
#include "values/ScriptValue.h"

namespace {

// Keeps a stack's list of file references and turns stack names and relative paths into files and
// open stacks. The list is set and read as text, one name and path to a line. A lookup by name
// tries the stacks at hand first, then the file that a reference gives, then the application.
// Relative paths start from the folder of filePath, which is found by its last forward slash, so
// setFilePath must have replaced the backslashes. A leading slash or a colon in second place, as
// in C:/a, makes a path absolute. Paths are returned as copies that the caller frees.
bool isAbsolutePath(StringRef path) {
  return (path.length > 0 && path.pointer[0] == '/') || (path.length > 1 && path.pointer[1] == ':');
}

// Also true for a folder, as stat succeeds on those too.
bool pathExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// The folder of a file path, up to and including its last slash; empty when it has none.
std::string folderOf(const char* filePath) {
  std::string path = filePath ? filePath : "";
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

char* copyOf(const std::string& text) { return duplicateCString(text.c_str()); }

}  // namespace

// The old list is gone even when the new text is empty. Returns 0 when memory runs out, keeping
// the references made until then, otherwise 1.
int Stack::setFileReferences(StringRef text) {
  freeFileReferences();
  flags &= ~uint32_t{kStackHasFileReferences};
  uint32_t start = 0;
  int result = 1;
  // The count has 16 bits, so lines after the 65535th reference are ignored.
  while (start < text.length && fileReferenceCount < 0xFFFF) {
    uint32_t end = start;
    while (end < text.length && text.pointer[end] != '\n' && text.pointer[end] != '\r') ++end;
    StringRef line(text.pointer + start, end - start);
    // Steps over one line end character. A CR LF pair therefore gives an extra empty line, which
    // is dropped below because it has no comma.
    start = end + 1;
    uint32_t comma = 0;
    while (comma < line.length && line.pointer[comma] != ',') ++comma;
    // Only the first comma divides, so "a,b,c" gives the name "a" and the path "b,c"; a line
    // without one is passed over.
    if (comma == line.length) continue;
    auto* grown =
        static_cast<FileReference*>(allocateMemory((fileReferenceCount + 1u) * sizeof(FileReference)));
    if (!grown) {
      result = 0;
      break;
    }
    // Moves the string pointers to the new array, so only the old array is freed afterwards and
    // not its strings.
    copyBytes(grown, fileReferences, fileReferenceCount * sizeof(FileReference));
    grown[fileReferenceCount].name = StringRef(line.pointer, comma).toCString();
    grown[fileReferenceCount].path = StringRef(line.pointer + comma + 1, line.length - comma - 1).toCString();
    freeMemory(fileReferences);
    fileReferences = grown;
    ++fileReferenceCount;
  }
  if (fileReferenceCount) flags |= kStackHasFileReferences;
  return result;
}

void Stack::getFileReferences(ScriptValue& value) const {
  value.clear();
  for (uint16_t i = 0; i < fileReferenceCount; ++i) {
    std::string line = fileReferences[i].name ? fileReferences[i].name : "";
    line += static_cast<char>(value.itemDelimiter);
    if (fileReferences[i].path) line += fileReferences[i].path;
    value.appendText(StringRef(line.data(), static_cast<uint32_t>(line.size())), kAppendLineFeed, i == 0);
  }
}

// The first reference whose name matches, ignoring case, wins. With the file path /s/main and the
// reference path lib/a the answer is /s/lib/a, whether or not that file exists; null means that no
// name matched.
char* Stack::resolveFileReference(StringRef referenceName) const {
  for (uint16_t i = 0; i < fileReferenceCount; ++i) {
    const FileReference& reference = fileReferences[i];
    if (!StringRef::fromCString(reference.name).equalsNoCase(referenceName)) continue;
    StringRef path = StringRef::fromCString(reference.path);
    if (filePath && !isAbsolutePath(path)) return copyOf(folderOf(filePath) + std::string(path.view()));
    return path.toCString();
  }
  return nullptr;
}

// Takes over path, which must be writable memory that freeMemory can release and not the current
// filePath, as that is freed first. Null leaves the stack without a file.
void Stack::setFilePath(char* path) {
  freeMemory(filePath);
  filePath = path;
  for (char* p = filePath; p && *p; ++p)
    if (*p == '\\') *p = '/';
}

// A substack without a file path of its own uses that of its owner.
char* Stack::resolvePath(StringRef path) const {
  const char* basePath = filePath;
  if (!basePath && owner && owner->getType() == kStackType)
    basePath = static_cast<const Stack*>(owner)->filePath;
  std::string folder = folderOf(basePath);
  if (path.length == 0 || isAbsolutePath(path) || folder.empty()) return path.toCString();
  StringRef rest = path;
  if (rest.length > 1 && rest.pointer[0] == '.' && (rest.pointer[1] == '/' || rest.pointer[1] == '\\'))
    rest = StringRef(rest.pointer + 2, rest.length - 2);
  std::string joined = folder + std::string(rest.view());
  // The joined path counts only if something is there; otherwise the path comes back as given, a
  // leading ./ included.
  return pathExists(joined) ? copyOf(joined) : path.toCString();
}

// Null covers an unknown name, a missing application and a file that fails to open; found is used
// only when the result is 0.
Stack* Stack::openReferencedStack(StringRef referenceName) {
  char* path = resolveFileReference(referenceName);
  if (!path || !gApplication) {
    freeMemory(path);
    return nullptr;
  }
  Stack* found = nullptr;
  int result = gApplication->openStackFile(StringRef::fromCString(path), found);
  freeMemory(path);
  return result == 0 ? found : nullptr;
}

// The order matters: stacks already in this file win over a file reference, which may open a file,
// and the application's search comes last.
Stack* Stack::resolveStackReference(StringRef stackName) {
  if (Stack* found = findStackByName(stackName)) return found;
  if (Stack* main = getMainStack(); main != this)
    if (Stack* found = main->findStackByName(stackName)) return found;
  if (Stack* found = openReferencedStack(stackName)) return found;
  return gApplication ? gApplication->findStack(stackName) : nullptr;
}

// Of this file only the stack itself is compared; other stacks are left to the application.
Stack* Stack::resolveStackReference(uint32_t stackId) {
  if (id == stackId) return this;
  return gApplication ? gApplication->findStackById(stackId) : nullptr;
}
