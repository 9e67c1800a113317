/*
 * Turns an object path from a script into game objects, either by id or by names walked down from
 * the scene roots. resolvePath asks matchPath for all matches and insists on exactly one;
 * matchPath first has checkPathSyntax turn malformed paths away, then gathers matches across the
 * loaded scenes and the survivors' scene. The error text is written on failure and not cleared on
 * success, so callers must go by the returned value.
 */
#include "app/sim_paths.h"

#include "platform/runtime.h"

namespace gw::sim {
namespace {

std::vector<Scene*> searchedScenes(Runtime& rt) {
    std::vector<Scene*> scenes = rt.loadedScenes();
    scenes.push_back(rt.survivorsScene());
    return scenes;
}

// A destroyed object ends the search of its whole subtree. A match does not: the walk goes on, so
// objects that share an id all reach the list and resolvePath can call them ambiguous.
void collectById(GameObject* go, const std::string& id, std::vector<GameObject*>& out) {
    if (go->isDestroyed()) return;
    if (go->fileId() == id) out.push_back(go);
    for (Transform* child : go->transform().children()) collectById(&child->gameObject(), id, out);
}

// Keeps empty pieces, which checkPathSyntax relies on: "a//b" gives "a", "", "b".
std::vector<std::string> splitNames(const std::string& path) {
    std::vector<std::string> names;
    size_t begin = 0;
    while (true) {
        size_t slash = path.find('/', begin);
        names.push_back(path.substr(begin, slash == std::string::npos ? std::string::npos : slash - begin));
        if (slash == std::string::npos) break;
        begin = slash + 1;
    }
    return names;
}

std::string listPaths(const std::vector<GameObject*>& objects) {
    std::string s;
    for (size_t i = 0; i < objects.size() && i < 4; ++i) {
        s += (i ? ", " : "") + objects[i]->path();
        if (!objects[i]->fileId().empty()) s += " (#" + objects[i]->fileId() + ")";
        if (objects[i]->scene()) s += " in " + objects[i]->scene()->name();
    }
    if (objects.size() > 4) s += ", ...";
    return s;
}

}  // namespace

bool checkPathSyntax(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "empty object path";
        return false;
    }
    if (path.front() == '#') {
        if (path.size() == 1) {
            error = "empty object id \"#\"";
            return false;
        }
        // An id is not split into names, as it may itself contain '/'.
        return true;
    }
    for (auto& n : splitNames(path))
        if (n.empty()) {
            error = "object path \"" + path + "\" has an empty name (a leading, trailing or double '/')";
            return false;
        }
    return true;
}

std::vector<GameObject*> matchPath(Runtime& rt, const std::string& path, std::string& error) {
    std::vector<GameObject*> found;
    if (!checkPathSyntax(path, error)) return found;
    if (path.front() == '#') {
        std::string id = path.substr(1);
        for (Scene* s : searchedScenes(rt))
            for (GameObject* root : s->roots()) collectById(root, id, found);
        if (found.empty()) error = "no object with id " + path;
        return found;
    }
    std::vector<std::string> names = splitNames(path);
    std::vector<GameObject*> level;
    for (Scene* s : searchedScenes(rt))
        for (GameObject* root : s->roots())
            if (!root->isDestroyed() && root->name() == names[0]) level.push_back(root);
    std::string reached;
    // Breadth-first: the level holds the live objects that match the names so far, so same-named
    // siblings are all followed. For "Crane/Arm" with two Cranes, one of which has an Arm, depth 0
    // keeps both and depth 1 leaves the single Arm, which is not ambiguous.
    for (size_t depth = 0; depth < names.size(); ++depth) {
        if (depth > 0) {
            std::vector<GameObject*> next;
            for (GameObject* parent : level)
                for (Transform* child : parent->transform().children())
                    if (!child->gameObject().isDestroyed() && child->gameObject().name() == names[depth])
                        next.push_back(&child->gameObject());
            level = std::move(next);
        }
        if (level.empty()) {
            error = depth == 0 ? "no object at path \"" + path + "\" (no scene root named \"" + names[0] + "\")"
                               : "no object at path \"" + path + "\" (" + reached + " has no child named \"" +
                                     names[depth] + "\")";
            return {};
        }
        // Extended only once the level has proved non-empty, so the error names the longest part
        // of the path that exists.
        reached += (depth ? "/" : "") + names[depth];
    }
    return level;
}

GameObject* resolvePath(Runtime& rt, const std::string& path, std::string& error) {
    std::vector<GameObject*> found = matchPath(rt, path, error);
    // matchPath has already written the reason.
    if (found.empty()) return nullptr;
    if (found.size() > 1) {
        error = "object path \"" + path + "\" is ambiguous: " + std::to_string(found.size()) + " objects match (" +
                listPaths(found) + ")";
        return nullptr;
    }
    return found.front();
}

}  // namespace gw::sim
