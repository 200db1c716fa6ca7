# The Debian libraries xk links; scripts/deps installs them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
set(XK_DEPENDENCY_LIBRARIES Threads::Threads)
