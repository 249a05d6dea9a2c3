// OpenGL capabilities and default state: the two-unit texture path test with
// its extension entry points, and the state the first frame starts from.
#pragma once

#include <GL/gl.h>

#ifndef GL_TEXTURE0_ARB
#define GL_TEXTURE0_ARB 0x84C0
#define GL_TEXTURE1_ARB 0x84C1
#endif
#ifndef GL_COMBINE_EXT
#define GL_COMBINE_EXT 0x8570
#define GL_COMBINE_RGB_EXT 0x8571
#endif

// True when the driver offers both GL_ARB_multitexture and
// GL_EXT_texture_env_combine; set at every initGL.
extern bool multitextureSupported;

using PfnMultiTexCoord1f = void (*)(GLenum target, GLfloat s);
using PfnMultiTexCoord2f = void (*)(GLenum target, GLfloat s, GLfloat t);
using PfnMultiTexCoord3f = void (*)(GLenum target, GLfloat s, GLfloat t, GLfloat r);
using PfnMultiTexCoord4f = void (*)(GLenum target, GLfloat s, GLfloat t, GLfloat r, GLfloat q);
using PfnActiveTexture = void (*)(GLenum texture);

// Filled only when both extensions are present.
extern PfnMultiTexCoord1f glMultiTexCoord1fARB;
extern PfnMultiTexCoord2f glMultiTexCoord2fARB;
extern PfnMultiTexCoord3f glMultiTexCoord3fARB;
extern PfnMultiTexCoord4f glMultiTexCoord4fARB;
extern PfnActiveTexture glActiveTextureARB;
extern PfnActiveTexture glClientActiveTextureARB;

extern const GLfloat lightDiffuse[4];
extern const GLfloat lightPosition[4];

// Flag false, entry points none (tests).
void resetGlCaps();

int initGL();
bool checkMultitexture();

// Whether name is one of the newline-separated entries of list, exactly.
bool hasExtension(const char* list, const char* name);
