/*
 * Tests how shader sources are packed into an index and a data text, enciphered, written as two
 * files and read back. The index text has one line per source, giving its name, start and end in
 * the data. Reading returns both texts, and the index still has to go through the archive parser
 * before a source can be cut out of the data.
 */
#include "resources/shader_pack.h"

#include "resources/data_archive.h"
#include "support/environment.h"

#include <gtest/gtest.h>

namespace {

TEST(ShaderPack, SourcesRoundTripThroughTheEncipheredPair)
{
    const std::map<std::string, std::string> sources {
        { "no_tex_frag.fsh",
            "precision highp float;\nuniform vec4 u_color;\nvoid main() { gl_FragColor = u_color; }\n" },
        { "no_tex_vert.vsh", "attribute vec4 a_position;\nvoid main() { gl_Position = a_position; }\n" },
        { "empty.fsh", "" },
    };
    testing_support::TemporaryFolder folder;
    const auto packed = resources::packShaderSources(sources);
    // The enciphered index is padded to whole 16-byte blocks.
    EXPECT_EQ(packed.index.size() % 16, 0u);
    EXPECT_EQ(packed.index.find("no_tex"), std::string::npos); // enciphered
    ASSERT_FALSE(resources::writeShaderSources(folder.path(), "i.bin", "d.bin", packed));

    const auto texts = resources::readShaderSources(folder.path(), "i.bin", "d.bin");
    ASSERT_TRUE(texts);
    const auto entries = resources::parseArchiveIndex(texts->index);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), sources.size());
    for (const auto& [name, source] : sources) {
        // The end offset is exclusive, so the length is end minus start; empty.fsh has equal
        // offsets and yields an empty string.
        const auto range = entries->at(name);
        EXPECT_EQ(texts->data.substr(static_cast<std::size_t>(range.start),
                      static_cast<std::size_t>(range.end - range.start)),
            source);
    }
}

TEST(ShaderPack, TheIndexEndsAtItsFirstZeroEvenWhenAReaderAppendsOne)
{
    // An index text of exactly one block still ends in a zero block, so the
    // block a reader's terminating zero adds never reaches the parser.
    const std::map<std::string, std::string> sources { { "abcdefghijk.vsh",
        "x" } }; // "abcdefghijk.vsh 0 1\n" = 20 bytes
    auto packed = resources::packShaderSources(sources);
    // The extra byte leaves the length off a block boundary, which unpacking must tolerate. The
    // text stops at the first zero, so neither padding nor terminator shows up in it.
    std::string withTerminator = packed.index + '\0';
    const auto texts = resources::unpackShaderSources(withTerminator, packed.data);
    EXPECT_EQ(texts.index, "abcdefghijk.vsh 0 1\n");
}

TEST(ShaderPack, PackingIsRepeatable)
{
    const std::map<std::string, std::string> sources { { "b.fsh", "void main() {}" },
        { "a.vsh", "void main() {}" } };
    // Packing the same map twice must give identical bytes, so nothing in the result may depend on
    // chance or on an earlier call.
    const auto first = resources::packShaderSources(sources);
    const auto second = resources::packShaderSources(sources);
    EXPECT_EQ(first.index, second.index);
    EXPECT_EQ(first.data, second.data);
}

TEST(ShaderPack, MissingFilesGiveNothing)
{
    testing_support::TemporaryFolder folder;
    // Missing files give nullopt, which a caller can tell apart from a pair of empty texts.
    EXPECT_EQ(resources::readShaderSources(folder.path(), "i.bin", "d.bin"), std::nullopt);
}

} // namespace
