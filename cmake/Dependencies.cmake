# The Debian libraries xk links; scripts/deps installs them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
set(XK_DEPENDENCY_LIBRARIES Threads::Threads)

# Fonts: faces found through fontconfig, measured and drawn with FreeType.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
list(APPEND XK_DEPENDENCY_LIBRARIES PkgConfig::FREETYPE PkgConfig::FONTCONFIG)

# PNG: encoding and decoding of images (the tests' golden images use it too).
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
list(APPEND XK_DEPENDENCY_LIBRARIES PkgConfig::LIBPNG)

# JPEG: encoding and decoding of images, through libjpeg-turbo's 62 interface.
pkg_check_modules(LIBJPEG REQUIRED IMPORTED_TARGET libjpeg)
list(APPEND XK_DEPENDENCY_LIBRARIES PkgConfig::LIBJPEG)

# The window system: Xlib, its extensions for shapes and shared-memory pictures (Xext) and the
# monitors of XRandR.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11 xext xrandr)
list(APPEND XK_DEPENDENCY_LIBRARIES PkgConfig::X11)

# cairo: printed pages, written as PDF and PostScript.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
list(APPEND XK_DEPENDENCY_LIBRARIES PkgConfig::CAIRO)

# zlib: the deflate and inflate streams of the compress and decompress functions.
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
list(APPEND XK_DEPENDENCY_LIBRARIES PkgConfig::ZLIB)

# Regular expressions: PCRE2, and its POSIX wrapper for the texts of failures.
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8 libpcre2-posix)
list(APPEND XK_DEPENDENCY_LIBRARIES PkgConfig::PCRE2)

# The dynamic loader: native libraries that add commands and functions to scripts.
list(APPEND XK_DEPENDENCY_LIBRARIES ${CMAKE_DL_LIBS})

# OpenSSL 3's crypto library: the ciphers, RSA keys, random bytes and MD5 of the encryption commands
# and functions, through its EVP interfaces.
pkg_check_modules(LIBCRYPTO REQUIRED IMPORTED_TARGET libcrypto>=3)
list(APPEND XK_DEPENDENCY_LIBRARIES PkgConfig::LIBCRYPTO)
# Its TLS library: secure sockets.
pkg_check_modules(LIBSSL REQUIRED IMPORTED_TARGET libssl>=3)
list(APPEND XK_DEPENDENCY_LIBRARIES PkgConfig::LIBSSL)

# Duktape: the JavaScript interpreter of the script sandbox (tools/xk-js-sandbox) only.
pkg_check_modules(DUKTAPE REQUIRED IMPORTED_TARGET duktape)

# ALSA: audio clips play on its default PCM.
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
list(APPEND XK_DEPENDENCY_LIBRARIES PkgConfig::ALSA)

# GStreamer 1.22: players decode movies through playbin3 into application sinks.
pkg_check_modules(GSTREAMER REQUIRED IMPORTED_TARGET
  gstreamer-1.0>=1.22 gstreamer-app-1.0 gstreamer-video-1.0)
list(APPEND XK_DEPENDENCY_LIBRARIES PkgConfig::GSTREAMER)
