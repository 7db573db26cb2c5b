// The one header through which the renderer sees OpenGL 1.1 and GLU.
// Windows' GL headers expect <windows.h> for two calling-convention macros; defining
// them here keeps the drawing code free of the platform's headers.
#pragma once

#if defined(_WIN32)
#ifndef APIENTRY
#define APIENTRY __stdcall
#endif
#ifndef WINGDIAPI
#define WINGDIAPI __declspec(dllimport)
#endif
#ifndef CALLBACK
#define CALLBACK __stdcall
#endif
#endif

#include <GL/gl.h>
#include <GL/glu.h>
