// The library's folders call one way: api uses calculators and regions,
// calculators use the core through its public headers only, and everything
// may use frame. Public headers are reached as <TavixSDK/X.h> and include
// nothing else of the project; private headers are never reached through
// the public path. Read from the include lines of every source and header.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Include {
    std::string file;  // the including file, below the project
    std::string path;  // what it includes
    bool angled;       // <...> rather than "..."
};

// Every #include line of the library's files (sources, headers and the
// member files included by one source).
std::vector<Include> libraryIncludes()
{
    std::vector<Include> found;
    const fs::path root(PROJECT_SOURCE_DIR);
    for (const char* folder : {"algorithm", "frame", "regions", "calculators", "api", "include"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const fs::path p = entry.path();
            if (p.extension() != ".h" && p.extension() != ".cpp" && p.extension() != ".inl") continue;
            std::ifstream in(p);
            for (std::string line; std::getline(in, line);) {
                if (line.rfind("#include", 0) != 0) continue;
                const size_t open = line.find_first_of("<\"", 8);
                if (open == std::string::npos) continue;
                const char close = line[open] == '<' ? '>' : '"';
                const size_t end = line.find(close, open + 1);
                if (end == std::string::npos) continue;
                found.push_back({fs::relative(p, root).generic_string(), line.substr(open + 1, end - open - 1),
                                 line[open] == '<'});
            }
        }
    }
    return found;
}

std::string folderOf(const std::string& path) { return path.substr(0, path.find('/')); }

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The core's public headers: those directly in algorithm/.
bool corePublic(const std::string& path)
{
    return startsWith(path, "algorithm/") && path.find('/', std::string("algorithm/").size()) == std::string::npos;
}

// What a folder may include of the project, besides its own files and the
// public headers.
bool allowed(const std::string& folder, const std::string& path)
{
    const std::string target = folderOf(path);
    if (folder == "algorithm") return target == "algorithm";
    if (target == "frame") return true;
    if (folder == "frame") return path == "algorithm/MTLib.h";  // the memory tables it allocates
    if (folder == "regions") return false;
    if (folder == "calculators") return corePublic(path);
    if (folder == "api") {
        return target == "calculators" || target == "regions" || path == "algorithm/ConfigKeys.h";
    }
    return false;
}

TEST(FolderLayering, EachFolderIncludesOnlyWhatItMayUse)
{
    const auto includes = libraryIncludes();
    ASSERT_GT(includes.size(), 300u);
    for (const Include& inc : includes) {
        const std::string folder = folderOf(inc.file);
        if (inc.angled) {
            // Only the public headers are reached with angle brackets among the project's.
            for (const char* project : {"algorithm/", "frame/", "regions/", "calculators/", "api/"}) {
                EXPECT_FALSE(startsWith(inc.path, project)) << inc.file << " includes <" << inc.path << ">";
            }
            continue;
        }
        if (inc.path.find('/') == std::string::npos) continue;  // a system or a generated header
        if (folderOf(inc.path) == folder) continue;
        EXPECT_TRUE(allowed(folder, inc.path)) << inc.file << " includes \"" << inc.path << "\"";
    }
}

TEST(FolderLayering, PublicHeadersIncludeOnlyPublicHeaders)
{
    for (const Include& inc : libraryIncludes()) {
        if (!startsWith(inc.file, "include/")) continue;
        EXPECT_TRUE(inc.angled) << inc.file << " includes \"" << inc.path << "\"";
        if (inc.path.find('/') != std::string::npos) {
            EXPECT_TRUE(startsWith(inc.path, "TavixSDK/")) << inc.file << " includes <" << inc.path << ">";
        }
    }
}

TEST(FolderLayering, TheLibraryReachesPublicHeadersByTheirPublicName)
{
    const fs::path root(PROJECT_SOURCE_DIR);
    std::vector<std::string> publicNames;
    for (const auto& entry : fs::directory_iterator(root / "include" / "TavixSDK")) {
        publicNames.push_back(entry.path().filename().string());
    }
    ASSERT_FALSE(publicNames.empty());
    for (const Include& inc : libraryIncludes()) {
        if (inc.angled) continue;
        const std::string name = fs::path(inc.path).filename().string();
        for (const std::string& pub : publicNames) {
            EXPECT_NE(name, pub) << inc.file << " includes \"" << inc.path << "\" instead of <TavixSDK/" << pub << ">";
        }
    }
}

// The calculators' member files belong to the one source that instantiates them.
TEST(FolderLayering, MemberFilesAreIncludedByTheInstantiatingSourceOnly)
{
    for (const Include& inc : libraryIncludes()) {
        if (fs::path(inc.path).extension() != ".inl") continue;
        EXPECT_EQ(inc.file, "calculators/Calculators.cpp") << inc.file << " includes " << inc.path;
    }
}

}  // namespace
