/* A library of externals for the tests: two commands, two functions, and start and end entry
 * points that count their calls. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <xk/externals.h>

static int gStartCount = 0;

static char* copyText(const char* text) {
  char* copy = malloc(strlen(text) + 1);
  if (copy) strcpy(copy, text);
  return copy;
}

/* joinArguments: the argument count and the arguments, joined by "|". */
static void joinArguments(char** arguments, int count, char** result, int* pass, int* error) {
  (void)pass;
  (void)error;
  size_t length = 16;
  for (int i = 0; i < count; ++i) length += strlen(arguments[i]) + 1;
  char* text = malloc(length);
  if (!text) return;
  sprintf(text, "%d", count);
  for (int i = 0; i < count; ++i) {
    strcat(text, "|");
    strcat(text, arguments[i]);
  }
  *result = text;
}

/* failWithText: sets the error flag; the first argument is the error's text. */
static void failWithText(char** arguments, int count, char** result, int* pass, int* error) {
  (void)pass;
  *result = copyText(count > 0 ? arguments[0] : "");
  *error = 1;
}

/* passOn: keeps a result and lets the message go on. */
static void passOn(char** arguments, int count, char** result, int* pass, int* error) {
  (void)arguments;
  (void)count;
  (void)error;
  *result = copyText("kept by the library");
  *pass = 1;
}

/* startCount: how often the start entry point ran. */
static void startCount(char** arguments, int count, char** result, int* pass, int* error) {
  (void)arguments;
  (void)count;
  (void)pass;
  (void)error;
  char text[16];
  snprintf(text, sizeof text, "%d", gStartCount);
  *result = copyText(text);
}

/* noResult: sets nothing. */
static void noResult(char** arguments, int count, char** result, int* pass, int* error) {
  (void)arguments;
  (void)count;
  (void)result;
  (void)pass;
  (void)error;
}

static const XkExternalEntry kTable[] = {
    {"xtJoin", "C", NULL, joinArguments, NULL},
    {"xtJoinValue", "F", NULL, joinArguments, NULL},
    {"xtFail", "C", NULL, failWithText, NULL},
    {"xtPass", "C", NULL, passOn, NULL},
    {"xtStartCount", "F", NULL, startCount, NULL},
    {"xtQuiet", "C", NULL, noResult, NULL},
    {"", "", NULL, NULL, NULL},
};

void xkExternalsInit(const XkEngineCallbacks* callbacks, XkFreeFunction engineFree, const char** description,
                     const XkExternalEntry** table, XkFreeFunction* moduleFree) {
  (void)engineFree;
  if (!callbacks || callbacks->size < sizeof(XkEngineCallbacks)) return;
  *description = "test externals";
  *table = kTable;
  *moduleFree = free;
}

int xkLibraryStart(void) {
  ++gStartCount;
  return 1;
}

int xkLibraryEnd(void) { return 1; }
