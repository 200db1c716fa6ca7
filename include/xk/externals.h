/* The interface between xk and a native library that adds commands and functions to scripts.
 *
 * A library is a shared object. It may offer either or both of two parts:
 *
 * - An entry table of commands and functions: export xkExternalsInit. A stack that names the
 *   library in its externals property loads it and offers every message that reaches the stack
 *   to the table's entries.
 * - Start and end entry points: export xkLibraryStart and xkLibraryEnd. The load library
 *   command calls xkLibraryStart once, when it first loads the library.
 *
 * docs/externals.md describes the calling rules in full. */
#ifndef XK_EXTERNALS_H
#define XK_EXTERNALS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Releases memory that its own side allocated. */
typedef void (*XkFreeFunction)(void* memory);

/* The function of an entry. arguments[0 .. argumentCount - 1] are zero-terminated texts (the
 * engine owns them and frees them after the call; arguments is null when argumentCount is 0).
 * Before the call *result is null and *pass and *error are 0. The function may set *result to
 * a zero-terminated text it allocated; the engine copies it and hands it back to the library's
 * free function. *error = 1 makes the call fail with the result as the error's text;
 * *pass = 1 lets the message go on along the message path after the result is kept. */
typedef void (*XkExternalFunction)(char** arguments, int argumentCount, char** result, int* pass, int* error);

/* One entry of the table. The table is an array ended by an entry whose name is "" (or null).
 * type points to a text whose first letter is 'C' (a command) or 'F' (a function). Names are
 * matched without regard to the case of ASCII letters. */
typedef struct XkExternalEntry {
  const char* name;
  const char* type;
  void* reserved1; /* not read by the engine */
  XkExternalFunction function;
  void* reserved2; /* not read by the engine */
} XkExternalEntry;

/* What the engine offers a library: the size of this record and its version. */
typedef struct XkEngineCallbacks {
  uint32_t size;
  uint32_t version;
} XkEngineCallbacks;

#define XK_EXTERNALS_VERSION 1

/* Called once after the library is loaded. The library sets *description (a text it keeps), *table
 * (an entry table it keeps for as long as it stays loaded) and *moduleFree (the function that
 * frees the result texts its entries allocate). A table left null refuses the load. */
typedef void (*XkExternalsInitFunction)(const XkEngineCallbacks* callbacks, XkFreeFunction engineFree,
                                        const char** description, const XkExternalEntry** table,
                                        XkFreeFunction* moduleFree);
/* Start and end entry points: nonzero for success. */
typedef int (*XkLibraryStartFunction)(void);
typedef int (*XkLibraryEndFunction)(void);

#define XK_EXTERNALS_INIT_NAME "xkExternalsInit"
#define XK_LIBRARY_START_NAME "xkLibraryStart"
#define XK_LIBRARY_END_NAME "xkLibraryEnd"

#ifdef __cplusplus
}
#endif

#endif
