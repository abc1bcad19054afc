#pragma once

// What the operating system gives the plug-in, as small interfaces installed
// one by one (platform/plgService.h): the Win32 implementation in the DLL,
// fakes in tests, POSIX ones for tools. This header brings the ones the
// core uses most; units that need one include its own header.

#include "platform/plgClock.h"
#include "platform/plgFiles.h"
#include "platform/plgFonts.h"
#include "platform/plgLanguageLibraries.h"
#include "platform/plgRegional.h"
#include "platform/plgService.h"
#include "platform/plgShell.h"
