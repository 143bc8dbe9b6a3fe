// The measurement core's include graph: each stage file uses only lower
// stages (no cycle between modules, a module being a header and its source),
// the fixed-point variant includes nothing of the floating-point one, and
// the shared code in common/ nothing of either (only its own and the core's
// public headers, those directly in algorithm/).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The module a line `#include "algorithm/....h"` names, or "".
std::string includedModule(const std::string& line)
{
    // Parses one line by hand: spaces may surround the '#', and an include in angle brackets has
    // no quote and yields "". For example, #include "algorithm/fixed/Kernels.h" yields
    // "algorithm/fixed/Kernels".
    const size_t hash = line.find_first_not_of(" \t");
    if (hash == std::string::npos || line[hash] != '#') return "";
    const size_t word = line.find_first_not_of(" \t", hash + 1);
    if (word == std::string::npos || line.compare(word, 7, "include") != 0) return "";
    const size_t open = line.find('"', word + 7);
    // A missing opening quote carries npos into close, so the one test below covers both quotes.
    const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    if (close == std::string::npos) return "";
    const std::string path = line.substr(open + 1, close - open - 1);
    if (path.rfind("algorithm/", 0) != 0) return "";
    return fs::path(path).replace_extension().generic_string();
}

// Module (path below the project without extension) -> modules it includes.
std::map<std::string, std::set<std::string>> includeGraph()
{
    std::map<std::string, std::set<std::string>> graph;
    const fs::path root(CORE_SOURCE_DIR);
    for (const auto& entry : fs::recursive_directory_iterator(root / "algorithm")) {
        const fs::path p = entry.path();
        if (p.extension() != ".h" && p.extension() != ".cpp") continue;
        const std::string module = fs::relative(p, root).replace_extension().generic_string();
        // A header and its source share this key, so their includes merge into one set. Indexing
        // also creates the entry for a module that includes nothing.
        auto& deps = graph[module];
        std::ifstream in(p);
        std::string line;
        while (std::getline(in, line)) {
            const std::string dep = includedModule(line);
            // Without the second test, a source including its own header would count as a cycle of
            // one module.
            if (!dep.empty() && dep != module) deps.insert(dep);
        }
    }
    return graph;
}

// Depth-first search from n. In state, 0 is unvisited, 1 is on the current path and 2 is finished;
// meeting a 1 again closes a cycle. On success path is left filled for the message, otherwise n is
// popped again.
bool findCycle(const std::map<std::string, std::set<std::string>>& g, const std::string& n,
               std::map<std::string, int>& state, std::vector<std::string>& path)
{
    state[n] = 1;
    path.push_back(n);
    const auto it = g.find(n);
    if (it != g.end()) {
        for (const std::string& d : it->second) {
            if (state[d] == 1) {
                // Repeating d at the end shows where the loop closes; modules ahead of its first
                // occurrence only lead to it.
                path.push_back(d);
                return true;
            }
            if (state[d] == 0 && findCycle(g, d, state, path)) return true;
        }
    }
    // Finished modules are not searched again, even from a later start.
    state[n] = 2;
    path.pop_back();
    return false;
}

TEST(CoreLayering, NoIncludeCycle)
{
    const auto graph = includeGraph();
    // An almost empty graph would pass without testing anything, for instance if the root
    // directory were wrong.
    ASSERT_GT(graph.size(), 40u);
    // Shared by all starting modules, while path starts empty for each.
    std::map<std::string, int> state;
    for (const auto& [module, deps] : graph) {
        std::vector<std::string> path;
        if (state[module] == 0 && findCycle(graph, module, state, path)) {
            std::string text;
            for (const std::string& m : path) text += m + " -> ";
            FAIL() << "include cycle: " << text;
        }
    }
}

TEST(CoreLayering, VariantsAndCommonCodeIncludeOnlyTheirOwnOrShared)
{
    for (const auto& [module, deps] : includeGraph()) {
        for (const std::string& d : deps) {
            if (module.rfind("algorithm/fixed/", 0) == 0) {
                EXPECT_NE(d.rfind("algorithm/float/", 0), 0u) << module << " includes " << d;
            }
            if (module.rfind("algorithm/float/", 0) == 0) {
                EXPECT_NE(d.rfind("algorithm/fixed/", 0), 0u) << module << " includes " << d;
            }
            if (module.rfind("algorithm/common/", 0) == 0) {
                // Its own folder, or the core's public headers directly in algorithm/.
                const bool publicHeader = d.find('/', std::string("algorithm/").size()) == std::string::npos;
                EXPECT_TRUE(d.rfind("algorithm/common/", 0) == 0 || publicHeader) << module << " includes " << d;
            }
        }
    }
}

}  // namespace
