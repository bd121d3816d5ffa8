#pragma once
// Scenes: a registry of named builder functions, a build list, loads that
// replace the loaded scene, objects kept across loads, and finds among the
// loaded scenes. State lives in the current world.
//
// A load never happens inside the call that asks for it: code after
// LoadScene still runs in the old scene. At the start of a later frame (the
// next one for LoadScene, after the configured number of frames for
// LoadSceneAsync) every object of the old scene gets its disabled and
// destroyed hooks, and only then is the new scene built, so its objects are
// created into a world where the old ones are gone. Start follows in the
// same frame, before the first Update. The world's initial "Default" scene
// counts as the first loaded scene. Kept objects and scene slots made by
// other modules are never touched by a load.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/async_operation.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"

namespace engine {

namespace detail {
// Pre-order over the active objects of the loaded scene and then the kept
// objects, skipping objects marked for destruction; stops when `visit`
// returns false.
void VisitLoadedActiveObjects(const std::function<bool(GameObject&)>& visit);
}  // namespace detail

class SceneManager {
public:
    // A later registration under the same name replaces the builder (with a warning).
    static void Register(std::string name, std::function<void()> builder);
    // Index 0 is the first scene.
    static void SetBuildList(std::vector<std::string> names);

    // Replaces the loaded scene at the start of the next frame. A request made
    // while another is pending replaces it (logged).
    static void LoadScene(const std::string& name);
    static void LoadScene(int buildIndex);
    // Replaces the loaded scene after AsyncLoadFrames() frames; the operation's
    // progress goes 0, 1/N, ... and it is done once the new scene is built. An
    // operation whose request was replaced completes with the replacing load.
    // An unknown name gives an operation that has failed at once (and an error).
    static AsyncOperationPtr LoadSceneAsync(const std::string& name);
    // Applies to loads requested afterwards; at least 1 (default 2).
    static void SetAsyncLoadFrames(int frames);
    static int AsyncLoadFrames();

    // The scene loaded last ("Default" before any load), and its index in the
    // build list (-1 when it is not in it).
    static std::string ActiveSceneName();
    static int ActiveSceneBuildIndex();

    // Moves a root object out of its scene so that loads leave it alone; it
    // lives until destroyed explicitly.
    static void DontDestroyOnLoad(GameObject* object);

    // Among active objects of the loaded scene, then kept objects, in
    // hierarchy order. Disabled components count; objects marked for
    // destruction do not.
    template <class T>
    static T* FindObjectOfType() {
        T* found = nullptr;
        detail::VisitLoadedActiveObjects([&found](GameObject& go) {
            for (T* c : go.GetComponents<T>()) {
                if (!c->IsPendingDestroy()) {
                    found = c;
                    return false;
                }
            }
            return true;
        });
        return found;
    }
    template <class T>
    static std::vector<T*> FindObjectsOfType() {
        std::vector<T*> out;
        detail::VisitLoadedActiveObjects([&out](GameObject& go) {
            for (T* c : go.GetComponents<T>()) {
                if (!c->IsPendingDestroy()) out.push_back(c);
            }
            return true;
        });
        return out;
    }
    // The first active object with this name, searched like FindObjectOfType.
    static GameObject* FindGameObject(std::string_view name);
    // `root` itself, then everything below it depth-first in sibling order,
    // inactive objects included.
    static Transform* FindIncludingInactive(Transform& root, std::string_view name);
};

// Free forms used by game code.
inline void DontDestroyOnLoad(GameObject* object) { SceneManager::DontDestroyOnLoad(object); }
template <class T>
T* FindObjectOfType() {
    return SceneManager::FindObjectOfType<T>();
}
template <class T>
std::vector<T*> FindObjectsOfType() {
    return SceneManager::FindObjectsOfType<T>();
}
inline GameObject* FindGameObject(std::string_view name) { return SceneManager::FindGameObject(name); }
inline Transform* FindIncludingInactive(Transform& root, std::string_view name) {
    return SceneManager::FindIncludingInactive(root, name);
}

}  // namespace engine
