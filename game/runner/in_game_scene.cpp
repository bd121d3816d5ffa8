/*
 * Builds the run scene as a tree of objects in code and hands back references to its main parts.
 * BuildInGameScene is the entry registered with the scene manager: it runs BuildInGameSceneParts,
 * then the extension installed for the world. The hub and the run manager are built as two
 * sleeping roots and wired field by field, so later steps read references that earlier ones
 * stored; only then are the roots switched on. The hero kind and the extension are kept per world
 * and read at build time, so a change shows from the next build on.
 */
#include "game/runner/in_game_scene.hpp"

#include <string>
#include <utility>

#include "engine/anim/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world_local.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/render/camera.hpp"
#include "engine/resource/resources.hpp"
#include "engine/scene/instantiate.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_trigger.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/core/effect_manager.hpp"
#include "game/runner/boss_controller.hpp"
#include "game/runner/hero_rig.hpp"
#include "game/runner/opening_controller.hpp"
#include "game/runner/rocket.hpp"
#include "game/runner/standin/event_package_popup.hpp"
#include "game/runner/standin/run_world_standins.hpp"
#include "game/runner/track_scene.hpp"
#include "game/runner/ui/result_factory.hpp"
#include "game/ui/popup/reward_popup_factory.hpp"
#include "game/ui/popup/reward_popups.hpp"
#include "game/ui/popup/ui_parts.hpp"

namespace game {

namespace {

using engine::GameObject;

constexpr const char* kBossRobotController = "ArtResources/Animator/BossRobot";
constexpr const char* kBossPotController = "ArtResources/Animator/BossPot";

struct Extension {
    std::function<void(InGameScene&)> extend;
};
constinit engine::WorldLocal<Extension> s_extension{};
// Starts as zero, which is HeroKind::Real, so a world that never chooses gets the real hero.
constinit engine::WorldLocal<HeroKind> s_heroKind{};

// Under a sleeping parent the new object sleeps too, so the caller can still fill the component's
// fields before its Awake runs.
template <class T>
T* Child(const std::string& name, GameObject& parent) {
    return GameObject::Create(name, &parent.transform())->AddComponent<T>();
}

// The store window and the offers the run's screens open, on the popup canvas.
void AddRunPopups(InGameScene& scene) {
    GameObject* canvas = scene.popups.canvas.Get();
    PopupManager* popups = scene.popups.popupManager.Get();
    // Without the canvas or its manager no window is built, and scene.store stays an empty
    // reference.
    if (!canvas || !popups) return;
    GameObject* store = GameObject::Create("StorePopup", &canvas->transform(), false);
    store->AddComponent<engine::RectTransform>();
    scene.store = engine::Ref<TabManager>(store->AddComponent<TabManager>());
    popups->i_objStorePopup = engine::Ref<GameObject>(store);
    // The builder can give back nothing; the manager's field then keeps what it held.
    if (ADRewardPopup* reward = BuildADRewardPopup(canvas->transform()).Get()) {
        popups->i_objADRewardPopup = engine::Ref<GameObject>(&reward->gameObject());
    }
    GameObject* package = GameObject::Create("PackagePopup", &canvas->transform(), false);
    package->AddComponent<EventPackagePopup>();
    popups->i_objPackagePopup = engine::Ref<GameObject>(package);
    // The dialog answers over every popup, and the touch block is over everything.
    if (ConfirmPopup* confirm = scene.popups.confirm.popup.Get()) confirm->gameObject().transform().SetAsLastSibling();
    // Has to come after the dialog's move: each call takes the last place, so in the other order
    // the dialog would end up above the touch block.
    if (GameObject* block = scene.popups.block.Get()) block->transform().SetAsLastSibling();
}

// The swipe area: a full-screen trigger under every other canvas, off until
// a run starts.
engine::Ref<engine::EventTrigger> BuildTouchArea() {
    GameObject* canvas = GameObject::Create("i_cvsInput");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>()->sortOrder = 0;
    GameObject* area = ui_parts::MakeFullScreen("TouchArea", canvas->transform());
    // Alpha 0 keeps the area invisible over the track while its graphic still covers the full
    // screen.
    area->AddComponent<engine::Image>()->color = engine::Color{1.0f, 1.0f, 1.0f, 0.0f};
    auto* trigger = area->AddComponent<engine::EventTrigger>();
    trigger->SetTriggerEnabled(false);
    return engine::Ref<engine::EventTrigger>(trigger);
}

// The camera rig's states, placeholders for its motions.
std::string CameraRigController() {
    // Idle is written first and without a comma, so each state added in the loop can begin with
    // one.
    std::string states = R"({"name":"Idle","length":0.0})";
    for (const char* name : kCameraAnimations) {
        // States are generated from kCameraAnimations, so a name added there gets its state
        // without a change here. A finished entry reads ,{"name":"Fadeout","length":1.0}.
        states += std::string(R"(,{"name":")") + name + R"(","length":1.0})";
    }
    // The closing brackets end, in order, the state list, the layer, the layer list and the
    // controller.
    return std::string(R"({"name":"CameraRig","layers":[{"name":"Base","defaultState":"Idle","states":[)") + states +
           "]}]}";
}

// The lens of the rig: behind and above the base (which sits on the hero and
// looks down the track), tilted down so the hero stands in the lower part of
// the screen with the track and what comes ahead above it.
void AddRunViewCamera(GameObject& shaker) {
    // With the base level on the hero, the lens is 5 up and 9 back, so the hero's feet lie
    // atan(5/9), about 29 degrees, below the horizontal. The 15 degree tilt leaves 14 of them
    // below the view's centre. Half the field of view is 30 degrees, which puts the feet a little
    // over 40 percent of the way from the centre to the bottom edge. Change offset, tilt and field
    // of view together, or the hero drifts out of the lower half.
    GameObject* lens = GameObject::Create("Camera", &shaker.transform());
    lens->transform().SetLocalPosition(kRunCameraOffset);
    lens->transform().SetLocalRotation(engine::Quaternion::Euler(kRunCameraPitch, 0.0f, 0.0f));
    auto* view = lens->AddComponent<engine::Camera>();
    view->SetFieldOfView(kRunCameraFieldOfView);
    view->SetNearClipPlane(0.3f);
    view->SetFarClipPlane(300.0f);
    view->SetBackgroundColor(engine::Color{0.55f, 0.78f, 0.95f, 1.0f});
    view->SetMain(true);
}

// The rocket the hero fires at the boss in a battle (asleep), with the
// placeholder model of its pickup.
GameObject* RocketTemplate() {
    GameObject* root = GameObject::Create("FX_Rocket", nullptr, false);
    if (const GameObject* source = engine::Resources::LoadTemplate("ArtResources/Prefabs/InGame/It_Rocket")) {
        GameObject* body = engine::Instantiate(*source, &root->transform());
        // The component sits on the root but refers to the model below it, so the two can be moved
        // apart.
        root->AddComponent<Rocket>()->rocket = engine::Ref<engine::Transform>(&body->transform());
    } else {
        // Without the model the template still carries its Rocket component, only with no body to
        // refer to.
        root->AddComponent<Rocket>();
    }
    return root;
}

}  // namespace

// The root is returned asleep, and the receiver's three references are filled before anything
// wakes. Robot, Pot and ObjectPoint are created even when the model does not load, so those
// references are set either way.
GameObject* BuildBossModel(std::string_view modelName) {
    GameObject* root = GameObject::Create("BossModel_" + std::string(modelName), nullptr, false);
    auto* reciever = root->AddComponent<BossAnimatorReciever>();
    GameObject* robot = GameObject::Create("Robot", &root->transform());
    if (const GameObject* source =
            engine::Resources::LoadTemplate("ArtResources/Prefabs/InGame/" + std::string(modelName))) {
        GameObject* model = engine::Instantiate(*source, &robot->transform());
        // The scale is put on the model and not on Robot, so the animated node itself keeps scale
        // 1.
        model->transform().SetLocalScale({3.0f, 3.0f, 3.0f});
    }
    auto* robotAnimator = robot->AddComponent<engine::Animator>();
    robotAnimator->SetControllerFromResource(kBossRobotController);
    reciever->robotAnimator = engine::Ref<engine::Animator>(robotAnimator);
    // The pot rides on the robot's head; the boss throws from it.
    GameObject* pot = GameObject::Create("Pot", &root->transform());
    pot->transform().SetLocalPosition({0.0f, 3.0f, 0.0f});
    auto* potAnimator = pot->AddComponent<engine::Animator>();
    potAnimator->SetControllerFromResource(kBossPotController);
    reciever->potAnimator = engine::Ref<engine::Animator>(potAnimator);
    GameObject* point = GameObject::Create("ObjectPoint", &root->transform());
    // Same height as the pot, so a throw starts where the pot is. It is a sibling of the pot, not
    // its child: moving one does not move the other.
    point->transform().SetLocalPosition({0.0f, 3.0f, 0.0f});
    reciever->objectPoint = engine::Ref<engine::Transform>(&point->transform());
    return root;
}

// The order of the steps matters. The panels come before the boss, which takes its hit point
// display from them; the runner comes before the camera's and the input's references to it; the
// boss comes before the track. A step moved ahead of its source would copy an empty reference.
InGameScene BuildInGameSceneParts() {
    InGameScene scene;
    const engine::Ref<engine::EventTrigger> touchArea = BuildTouchArea();

    // Woken last: the hub's and the run manager's Awake read the references.
    GameObject* hubObject = GameObject::Create("GameUIManager", nullptr, false);
    auto* hub = hubObject->AddComponent<GameUIManager>();
    scene.hub = engine::Ref<GameUIManager>(hub);
    GameObject* canvas = GameObject::Create("i_cvsGame", &hubObject->transform());
    canvas->AddComponent<engine::RectTransform>();
    // Above the swipe canvas with its sort order 0, so the HUD and the run's popups lie over the
    // swipe area.
    canvas->AddComponent<engine::Canvas>()->sortOrder = 10;
    hub->i_cvsGame = engine::Ref<GameObject>(canvas);
    scene.panels = BuildRunPanels(*hub, *canvas);
    scene.result = BuildResult(canvas->transform(), hub);
    hub->i_objResultUI = engine::Ref<IResultUI>(scene.result.Get());

    GameObject* managerObject = GameObject::Create("JuxInGameManager", nullptr, false);
    auto* manager = managerObject->AddComponent<JuxInGameManager>();
    scene.manager = engine::Ref<JuxInGameManager>(manager);
    auto* camera = Child<JuxInGameCamera>("JuxInGameCamera", *managerObject);
    manager->m_camera = engine::Ref<JuxInGameCamera>(camera);
    scene.camera = manager->m_camera;
    // The camera component moves its own object: the base is its own transform.
    camera->m_cameraBase = engine::Ref<engine::Transform>(&camera->transform());
    auto* rigAnimator = camera->gameObject().AddComponent<engine::Animator>();
    rigAnimator->SetControllerFromJson(CameraRigController(), "CameraRig");
    camera->m_animator = engine::Ref<engine::Animator>(rigAnimator);
    // A node of its own between the base and the lens. The camera's LateUpdate rewrites the base's
    // position while following, so an offset put on the base would be lost, while one put here is
    // added to it.
    GameObject* shaker = GameObject::Create("CameraShaker", &camera->transform());
    manager->m_cameraShaker = engine::Ref<engine::Transform>(&shaker->transform());
    AddRunViewCamera(*shaker);
    RunnerController* runner = nullptr;
    // Read once per build. Either branch sets exactly one of testRunner and heroRunner, and the
    // shared code below goes on with the base class pointer.
    if (InGameHero() == HeroKind::Test) {
        auto* test = Child<TestRunnerController>("Runner", *managerObject);
        test->schedule = TestHeroSchedule::Load();
        scene.testRunner = engine::Ref<TestRunnerController>(test);
        runner = test;
    } else {
        JuxRunnerController* hero = BuildHeroRunner(managerObject->transform(), HeroRig::Load());
        scene.heroRunner = engine::Ref<JuxRunnerController>(hero);
        // The template stays asleep at the top of the scene, outside the run manager's tree, so
        // switching the manager on does not wake it.
        hero->obj_fx_rocket = engine::Ref<GameObject>(RocketTemplate());
        runner = hero;
    }
    // On from the manager's Init.
    runner->SetEnabled(false);
    manager->m_runner = engine::Ref<RunnerController>(runner);
    scene.runner = manager->m_runner;
    // The input shares the hero's object and holds the swipe trigger built at the start, which is
    // still disabled at this point.
    auto* input = runner->gameObject().AddComponent<JuxInGameInputManager>();
    input->runner = manager->m_runner;
    input->i_eventTrigger = touchArea;
    scene.input = engine::Ref<JuxInGameInputManager>(input);
    auto* boss = Child<BossController>("Boss", *managerObject);
    // Both looks are prepared as sleeping templates, whichever the run will use.
    boss->modelNormal = engine::Ref<GameObject>(BuildBossModel("Boss_Robot"));
    boss->modelBeach = engine::Ref<GameObject>(BuildBossModel("Boss_Robot_Beach"));
    manager->m_boss = engine::Ref<BossController>(boss);
    // The track can be missing, and then there is nothing to link. The boss reference has to be
    // stored in the manager before this line.
    if (DynamicPlatform* track = BuildTrack(*managerObject).Get()) track->obj_boss_ = manager->m_boss;
    auto* opening = Child<OpeningContorller>("Opening", *managerObject);
    // These are copies of the manager's references as they stand now; assigning another runner or
    // boss to the manager later would not reach the camera.
    camera->m_runner = manager->m_runner;
    camera->m_boss = manager->m_boss;
    camera->m_opening = engine::Ref<OpeningContorller>(opening);
    boss->i_openingController = camera->m_opening;
    // Its hit points and battle gauge are in the HUD.
    boss->i_objBossHp = scene.panels.bossHp;
    Child<JuxChaseModeManager>("JuxChaseModeManager", *managerObject);

    scene.time =
        engine::Ref<InGameTimeManager>(GameObject::Create("InGameTimeManager")->AddComponent<InGameTimeManager>());
    // The effects of the hero, its hits and its death come from here.
    GameObject::Create("EffectManager")->AddComponent<EffectManager>();
    scene.popups = BuildPopupLayer();
    AddRunPopups(scene);

    // Everything the two trees refer to is wired by now. The run manager's tree wakes first, the
    // hub's second; code in an Awake that relies on the other tree depends on this order.
    managerObject->SetActive(true);
    hubObject->SetActive(true);
    return scene;
}

// Does not touch a scene that is already built.
void SetInGameHero(HeroKind kind) { *s_heroKind = kind; }

HeroKind InGameHero() { return *s_heroKind; }

// The comparison is exact, so "Real" with a capital is refused like any unknown word.
bool SelectInGameHero(std::string_view word) {
    if (word == "real") {
        SetInGameHero(HeroKind::Real);
    } else if (word == "test") {
        SetInGameHero(HeroKind::Test);
    } else {
        // Names the hero that stays in force, which is the earlier choice and not necessarily the
        // default.
        engine::Log::Error("hero: \"" + std::string(word) + "\" is neither real nor test; the run keeps the " +
                           (InGameHero() == HeroKind::Test ? "test" : "real") + " hero");
        return false;
    }
    engine::Log::Info(std::string("hero: the run builds the ") + (word == "real" ? "real" : "test") + " hero");
    return true;
}

// The scene struct lives only for this call. An extension may change it or copy references out of
// it, but must not keep the reference to the struct itself.
void BuildInGameScene() {
    InGameScene scene = BuildInGameSceneParts();
    // Copied: an extension may install another one.
    if (const std::function<void(InGameScene&)> extend = s_extension->extend) extend(scene);
}

// Only hands over the function; no object is created here.
void RegisterInGameScene() { engine::SceneManager::Register(kInGameSceneName, &BuildInGameScene); }

// Replaces the extension installed before, and an empty function removes it.
void SetInGameSceneExtension(std::function<void(InGameScene&)> extend) { s_extension->extend = std::move(extend); }

}  // namespace game
