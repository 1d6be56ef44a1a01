// Whole asset files through SDL's file API and through plain files: the same bytes and the same
// words for every way a read goes wrong.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/platform/file_asset_reader.h"
#include "engine/platform/sdl/sdl_asset_reader.h"
#include "harness.h"

namespace engine {
namespace {

class EveryAssetReader : public ::testing::TestWithParam<const char*> {
protected:
    const AssetReader& reader() const {
        static const sdl::SdlAssetReader viaSdl;
        static const FileAssetReader plain;
        return std::string(GetParam()) == "sdl" ? static_cast<const AssetReader&>(viaSdl) : plain;
    }
    std::filesystem::path write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    dftest::TempDir dir;
};

TEST_P(EveryAssetReader, ReadsWholeFilesUpToTheLimitAndSaysWhyNot) {
    const std::string bytes = std::string("{\"a\":\0\x01\xff}", 9) + std::string(200000, 'x');
    std::filesystem::create_directory(dir / "folder");
    struct Case {
        std::filesystem::path file;
        std::uintmax_t limit;
        std::optional<std::string> read;  // the bytes, or nullopt
        std::string problem;
    };
    const Case cases[] = {
        {write("map.json", bytes), bytes.size(), bytes, ""},
        {write("empty.json", ""), 10, "", ""},
        {write("big.json", bytes), bytes.size() - 1, std::nullopt,
         "is larger than " + std::to_string(bytes.size() - 1) + " bytes"},
        {dir / "missing.json", 100, std::nullopt, "cannot be opened"},
        {dir / "folder", 100, std::nullopt, "cannot be read"},
        // A file that claims no size and never ends stops at the limit.
        {"/dev/zero", 1000, std::nullopt, "is larger than 1000 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        std::string problem;
        const std::optional<std::string> read = reader().readWhole(c.file, c.limit, problem);
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(problem, c.problem);
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, EveryAssetReader, ::testing::Values("sdl", "plain"),
                         [](const auto& param) { return std::string(param.param); });

}  // namespace
}  // namespace engine
