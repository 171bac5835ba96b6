// The layout of src/ that lets a newcomer find things: each folder is a library whose includes point
// one way, and the reduction folder's README maps every file it holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// HALVANE_SOURCE_DIR is a string macro the build must supply. Every test here walks the real tree
// below it, and a wrong value shows up as the missing-folder assertion in the first test.
const fs::path sourceRoot = fs::path(HALVANE_SOURCE_DIR) / "src";

using FolderGraph = std::map<std::string, std::set<std::string>>;

// Copies the whole file through its stream buffer. A file that cannot be opened gives an empty
// string, which the README test treats as missing.
std::string contentsOf(const fs::path& file) {
    std::ifstream stream(file);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Only .h and .cpp files count. Any other file is neither scanned for includes nor required in the
// README.
bool isSourceFile(const fs::path& file) {
    return file.extension() == ".h" || file.extension() == ".cpp";
}

// Folder -> the other folders of src/ whose headers its files include ("folder/Name.h").
FolderGraph folderIncludes() {
    // Captures the first path segment of a quoted include, so "io/Reader.h" yields "io".
    // Angle-bracket includes and quoted includes without a slash never match.
    const std::regex include(R"re(^\s*#\s*include\s+"([A-Za-z0-9_]+)/[^"]+")re");
    FolderGraph graph;
    for (const fs::directory_entry& folder : fs::directory_iterator(sourceRoot)) {
        if (!folder.is_directory()) {
            continue;
        }
        const std::string name = folder.path().filename().string();
        // operator[] adds every folder to the graph even when it includes nothing, so leaf folders
        // are still present for the existence check.
        std::set<std::string>& targets = graph[name];
        for (const fs::directory_entry& file : fs::recursive_directory_iterator(folder.path())) {
            if (!file.is_regular_file() || !isSourceFile(file.path())) {
                continue;
            }
            std::istringstream lines(contentsOf(file.path()));
            std::string line;
            while (std::getline(lines, line)) {
                std::smatch match;
                // Includes of the folder's own headers are dropped. So is any first segment that
                // is not a folder directly under src/.
                if (std::regex_search(line, match, include) && match[1] != name &&
                    fs::is_directory(sourceRoot / match[1].str())) {
                    targets.insert(match[1]);
                }
            }
        }
    }
    return graph;
}

// A path of folders that leads from a folder back to itself, or empty when there is none.
std::vector<std::string> findCycle(const FolderGraph& graph) {
    // Depth-first search with three marks. Meeting a folder marked onPath closes a cycle. A folder
    // marked done was fully explored without finding one, so it is never entered again.
    enum class Mark { unvisited, onPath, done };
    std::map<std::string, Mark> marks;
    std::vector<std::string> path;
    std::vector<std::string> cycle;
    // The lambda receives itself as a parameter so it can recurse, since a lambda cannot name
    // itself.
    const auto visit = [&](const auto& self, const std::string& folder) -> bool {
        marks[folder] = Mark::onPath;
        path.push_back(folder);
        const auto found = graph.find(folder);
        if (found != graph.end()) {
            for (const std::string& next : found->second) {
                // operator[] also inserts an unvisited mark for a target that is not a key of the
                // graph. graph.find then finds no entry for it, so it has no outgoing edges.
                if (marks[next] == Mark::onPath) {
                    // Copies the path from next's first occurrence to the end, then appends next
                    // again to close the loop. For a→b→c→a this gives a, b, c, a.
                    cycle.assign(std::find(path.begin(), path.end(), next), path.end());
                    cycle.push_back(next);
                    return true;
                }
                if (marks[next] == Mark::unvisited && self(self, next)) {
                    return true;
                }
            }
        }
        // On return the folder leaves the path, so path holds exactly the chain of calls still
        // open.
        path.pop_back();
        marks[folder] = Mark::done;
        return false;
    };
    // std::map iterates keys in sorted order, so the search starts from the smallest folder name
    // and the reported cycle is the same on every run.
    for (const auto& [folder, targets] : graph) {
        if (marks[folder] == Mark::unvisited && visit(visit, folder)) {
            return cycle;
        }
    }
    return {};
}

std::string joined(const std::vector<std::string>& parts, const char* separator) {
    std::string text;
    for (const std::string& part : parts) {
        // The separator goes only between parts: an empty vector gives "", and a single part comes
        // back alone.
        text += (text.empty() ? "" : separator) + part;
    }
    return text;
}

TEST(SourceLayout, NoTwoFoldersIncludeEachOtherDirectlyOrThroughOthers) {
    const FolderGraph graph = folderIncludes();
    // Checking three known folders guards against a wrong root. There the graph would be empty and
    // the cycle check would pass with nothing checked.
    ASSERT_TRUE(graph.count("support") && graph.count("io") && graph.count("reduction"))
        << "src/ not found at " << sourceRoot;
    const std::vector<std::string> cycle = findCycle(graph);
    EXPECT_TRUE(cycle.empty()) << "src/ folders include each other in a circle: " << joined(cycle, " -> ");
}

TEST(SourceLayout, TheCycleSearchFindsACircleThroughAThirdFolder) {
    // d leads into the circle without lying on it. a is visited first in key order, so the cycle
    // text starts at a.
    const FolderGraph circle{{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}, {"d", {"a"}}};
    EXPECT_EQ(joined(findCycle(circle), " -> "), "a -> b -> c -> a");
    // c is reached twice, through a and through b. The second time it is marked done, not onPath,
    // so no cycle is reported.
    const FolderGraph layered{{"a", {"b", "c"}}, {"b", {"c"}}, {"c", {}}};
    EXPECT_TRUE(findCycle(layered).empty());
}

TEST(SourceLayout, TheReductionReadmeNamesEveryFileOfItsFolder) {
    const fs::path folder = sourceRoot / "reduction";
    const std::string readme = contentsOf(folder / "README.md");
    ASSERT_FALSE(readme.empty()) << "missing " << (folder / "README.md");
    std::vector<std::string> unnamed;
    // directory_iterator does not recurse, so only files placed directly in src/reduction must be
    // named.
    for (const fs::directory_entry& file : fs::directory_iterator(folder)) {
        if (!isSourceFile(file.path())) {
            continue;
        }
        // A pair is named as Name.h/.cpp, a lone header or source by its whole name.
        const std::string stem = file.path().stem().string();
        const std::string name = file.path().filename().string();
        // A file passes if the README holds a backtick followed by its full name, or the pair form
        // in backticks. So Name.cpp passes through `Name.h/.cpp` without ever appearing alone.
        if (readme.find("`" + name) == std::string::npos &&
            readme.find("`" + stem + ".h/.cpp`") == std::string::npos) {
            unnamed.push_back(name);
        }
    }
    EXPECT_TRUE(unnamed.empty()) << "src/reduction/README.md does not name: " << joined(unnamed, ", ");
}

} // namespace
