// loadtex in a real rendering context (Mesa): the uploaded texture reads back
// with the image's pixels, and nothing is uploaded while no context is
// current.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/scripted_platform.h"
#include "support/gl_test_context.h"
#include "support/log_capture.h"
#include "support/scratch_dir.h"
#include "textures/texture_registry.h"
#include "textures/tga_writer.h"
#include "video/window.h"

namespace {

// 3 x 2, rows top first, every pixel different, alpha varying.
const std::vector<uint8_t> kPicture = {
    255, 0,   0,   255, 0,   255, 0,   128, 0,  0,  255, 64,
    10,  20,  30,  40,  50,  60,  70,  80,  90, 100, 110, 120,
};

class TextureUpload : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        resetTextureRegistry();
        ASSERT_FALSE(scratch.path().empty());
        path = scratch.file("picture.tga");
        ASSERT_EQ(writeTgaFile(path.c_str(), 3, 2, kPicture.data(), 10, 32), 1);
    }
    void TearDown() override
    {
        resetTextureRegistry();
        GlTest::TearDown();
    }

    // The level-0 image of a texture object, rows as uploaded.
    static std::vector<uint8_t> readBack(GLuint name)
    {
        std::vector<uint8_t> pixels(kPicture.size());
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return pixels;
    }

    ScratchFolder scratch;
    std::string path;
};

TEST_F(TextureUpload, UploadReadsBackWithTheImagePixels)
{
    LogCapture log;
    ASSERT_EQ(registerTexture("w_plasma", path.c_str()), 1);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"texture " + path + " loaded", "loadtex() true"}));
    const TextureEntry* entry = textureSlot(20);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->glName, 0u);
    EXPECT_EQ(glIsTexture(entry->glName), GL_TRUE);

    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);  // unbound after the upload

    glBindTexture(GL_TEXTURE_2D, entry->glName);
    GLint width = 0;
    GLint height = 0;
    GLint minFilter = 0;
    GLint magFilter = 0;
    GLint wrapS = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(minFilter, GL_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);
    EXPECT_EQ(wrapS, GL_REPEAT);  // the default stays
    EXPECT_EQ(readBack(entry->glName), kPicture);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureUpload, SecondLoadtexKeepsTheNewName)
{
    ASSERT_EQ(registerTexture("1d", path.c_str()), 1);
    TextureEntry* entry = textureSlot(49);
    const GLuint first = entry->glName;
    ASSERT_NE(first, 0u);
    EXPECT_EQ(loadtex(entry), 1);
    EXPECT_NE(entry->glName, 0u);
    EXPECT_NE(entry->glName, first);
    EXPECT_EQ(glIsTexture(first), GL_TRUE);  // the earlier object is not deleted
    EXPECT_EQ(readBack(entry->glName), kPicture);
}

TEST_F(TextureUpload, NoCurrentContextMeansNoUpload)
{
    // As at start-up, before the window exists: the image is read and the
    // load is logged, but no texture object is made.
    ASSERT_EQ(platform().makeCurrent(hDC, nullptr), 1);
    LogCapture log;
    ASSERT_EQ(registerTexture("skin", path.c_str()), 1);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"texture " + path + " loaded", "loadtex() true"}));
    TextureEntry* entry = textureSlot(115 % kTextureSlots);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->glName, 0u);

    // The video start that follows uploads it for real.
    ASSERT_EQ(platform().makeCurrent(hDC, hRC), 1);
    EXPECT_EQ(loadtex(entry), 1);
    ASSERT_NE(entry->glName, 0u);
    EXPECT_EQ(readBack(entry->glName), kPicture);
}

TEST_F(TextureUpload, ThePlatformSaysWhetherAContextIsCurrent)
{
    // The fixture's context stays current throughout; only the platform's
    // answer changes, and loadtex goes by it, whatever window system made
    // the context.
    ScriptedPlatform scripted;
    setPlatform(&scripted);
    scripted.realGlContext = false;
    ASSERT_EQ(registerTexture("skin", path.c_str()), 1);
    TextureEntry* entry = textureSlot(115 % kTextureSlots);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->glName, 0u);

    scripted.realGlContext = true;
    EXPECT_EQ(loadtex(entry), 1);
    setPlatform(sdl.get());
    ASSERT_NE(entry->glName, 0u);
    EXPECT_EQ(readBack(entry->glName), kPicture);
}

}  // namespace
