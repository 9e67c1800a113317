#pragma once
// A loaded scene: its name, build index and root objects, in order.
#include <string>
#include <vector>

namespace gw {

class GameObject;

class Scene {
public:
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }  // -1 for scenes outside the build list
    const std::string& file() const { return file_; }
    const std::vector<GameObject*>& roots() const { return roots_; }
    int handle() const { return handle_; }

private:
    friend class Runtime;
    friend class SceneManager;
    friend class GameObject;
    friend class Transform;
    std::string name_;
    int buildIndex_ = -1;
    std::string file_;
    std::vector<GameObject*> roots_;
    int handle_ = 0;
    bool special_ = false;  // the survivors' scene or the prefab store
};

}  // namespace gw
