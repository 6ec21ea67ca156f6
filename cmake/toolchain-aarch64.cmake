# Cross build for 64-bit ARM (a phone's processor) with Debian's cross compilers
# (crossbuild-essential-arm64) and the arm64 libraries of Debian's multiarch layout, which live beside
# this machine's under /usr/lib/aarch64-linux-gnu: the system root stays /. The programs run here
# under qemu-user, which is what CMake and ctest start them with.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
find_program(SKIRMISH_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${SKIRMISH_QEMU_AARCH64} -L /)
# pkg-config reads the target's package files only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
# Libraries and headers of the target only; programs (zip, the compilers) of this machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
