// Materials shared by name and copied per renderer, as the machines' highlight, track scroll and
// road fade effects use them, and the material library file.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/render_data/material_library.h"
#include "platform/render_data/renderer.h"
#include "platform/runtime.h"
#include "platform/scene_loader.h"

namespace gw {
namespace {

// Checks who sees a change to a material: renderers hold pointers to shared materials, and asking
// one for its own material swaps in a private copy. The later tests fill the library from JSON
// text and let a scene file name its entries, with problems reported by file and place. The
// library and the log are static and outlive a test, while the Runtime is made anew with each
// fixture. Materials must be defined before a scene that names them is built.
class MaterialTest : public ::testing::Test {
protected:
    // Clearing on both sides matters: names must be unique within the library, so an entry left by
    // another test would clash or be found by mistake.
    void SetUp() override {
        Log::clear();
        MaterialLibrary::reset();
    }
    void TearDown() override { MaterialLibrary::reset(); }
    // Gives a new object a renderer that points at the given material itself, not at a copy, so
    // several calls with one material share it.
    Renderer* renderer(const char* name, MaterialPtr m) {
        auto* r = rt.createObject(name)->addComponent<Renderer>();
        r->setSharedMaterial(std::move(m));
        return r;
    }
    Runtime rt;
};

TEST_F(MaterialTest, ASharedMaterialChangesOnEveryRendererAnInstanceOnlyOnItsOwn) {
    MaterialPtr tread = MaterialLibrary::define("test.tread");
    tread->setMainTexture("tread_diffuse");
    Renderer* left = renderer("TreadsL", tread);
    Renderer* right = renderer("TreadsR", tread);

    // Changed after both renderers were given the material: they hold the same object, so neither
    // needs to be told.
    tread->setColor({0.2f, 0.2f, 0.2f, 1});
    EXPECT_EQ(left->sharedMaterial()->color(), right->sharedMaterial()->color());

    // The left tread scrolls on its own copy; the right one and the library keep theirs.
    MaterialPtr own = left->material();
    // The first request makes the copy and puts it on the renderer. It takes over the texture set
    // on the source and remembers the source's name.
    ASSERT_TRUE(own);
    EXPECT_NE(own, tread);
    EXPECT_EQ(own->name(), "test.tread (Instance)");
    EXPECT_EQ(own->sourceName(), "test.tread");
    EXPECT_EQ(own->mainTexture(), "tread_diffuse");
    Vec2 offset = own->mainTextureOffset();
    // The scroll is a read, a small step and a write back: 0 - 0.01 gives the -0.01 read below.
    own->setMainTextureOffset({0, offset.y - 0.01f});
    EXPECT_FLOAT_EQ(left->material()->mainTextureOffset().y, -0.01f);
    EXPECT_EQ(left->material(), own);  // asking again gives the same copy
    EXPECT_FLOAT_EQ(right->sharedMaterial()->mainTextureOffset().y, 0);
    EXPECT_FLOAT_EQ(tread->mainTextureOffset().y, 0);

    // A copy is findable by its name while it lives, so scene data and `sim` can name it.
    EXPECT_EQ(MaterialLibrary::find("test.tread (Instance)"), own);
    // Putting the shared material back takes the copy off the renderer, but `own` still keeps it
    // alive. Its name is therefore still taken, and the next copy becomes "(Instance 2)".
    left->setSharedMaterial(tread);
    MaterialPtr second = left->material();
    EXPECT_EQ(second->name(), "test.tread (Instance 2)");
    // This was the last pointer to the first copy. The library does not keep copies alive, so the
    // name stops being found.
    own.reset();
    EXPECT_FALSE(MaterialLibrary::find("test.tread (Instance)"));
}

TEST_F(MaterialTest, HighlightSwapsInTheOutlineAndGivesThePartsOwnMaterialBack) {
    MaterialPtr outline = MaterialLibrary::define("test.outline");
    outline->setFloat("_Outline", 0.002f);
    MaterialPtr body = MaterialLibrary::define("test.body");
    body->setMainTexture("excavator_body");
    Renderer* part = renderer("Body", body);

    MaterialPtr saved = part->sharedMaterial();
    // The outline borrows the part's texture, so the highlighted part keeps its look. This writes
    // to the shared outline, so it has to be done again for a part with another texture.
    outline->setMainTexture(saved->mainTexture());
    // Setting a material puts in exactly the one given, without copying; the pointer comparisons
    // here and after the restore depend on that.
    part->setMaterial(outline);
    EXPECT_EQ(part->sharedMaterial(), outline);
    EXPECT_EQ(part->sharedMaterial()->mainTexture(), "excavator_body");
    EXPECT_FLOAT_EQ(part->sharedMaterial()->getFloat("_Outline"), 0.002f);
    part->setMaterial(saved);
    EXPECT_EQ(part->sharedMaterial(), body);
    // Neither the swap nor the way back may log anything.
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(MaterialTest, PropertiesReadDefaultsUntilSetAndAnUnknownNumberWarnsOnce) {
    MaterialPtr fade = MaterialLibrary::define("test.fade");
    EXPECT_EQ(fade->color(), Color(1, 1, 1, 1));
    EXPECT_EQ(fade->textureOffset("_Alpha"), Vec2(0, 0));
    EXPECT_EQ(fade->textureScale("_MainTex"), Vec2(1, 1));
    fade->setTextureOffset("_Alpha", {0.45f, 0});
    // 0.45 / 0.03 is 15 steps. The frame limit ends the loop even if rounding leaves the offset a
    // hair above zero, hence the loose comparison after it.
    for (int frame = 0; frame < 15 && fade->textureOffset("_Alpha").x > 0; ++frame)
        fade->setTextureOffset("_Alpha", {fade->textureOffset("_Alpha").x - 0.03f, 0});
    EXPECT_NEAR(fade->textureOffset("_Alpha").x, 0, 1e-5);
    Color c = fade->color();
    // Colour is set as a whole, so a fade has to carry the other three channels over from the
    // value it read.
    fade->setColor({c.r, c.g, c.b, 0.25f});
    EXPECT_FLOAT_EQ(fade->color().a, 0.25f);
    EXPECT_FLOAT_EQ(fade->color().r, 1);

    // A number that was never set reads as 0 and is reported. The second read of the same name
    // must stay silent, or an effect reading it each frame would flood the log.
    EXPECT_FLOAT_EQ(fade->getFloat("_Outlien"), 0);
    EXPECT_FLOAT_EQ(fade->getFloat("_Outlien"), 0);
    int warnings = 0;
    for (auto& l : Log::lines())
        warnings += l.text == "material \"test.fade\" has no number property \"_Outlien\" (reads 0)";
    EXPECT_EQ(warnings, 1);
}

TEST_F(MaterialTest, RendererWithoutMaterialLogsWhenAskedForACopy) {
    auto* r = rt.createObject("Bare")->addComponent<Renderer>();
    // An empty pointer comes back, so callers have to check before using the result.
    EXPECT_FALSE(r->material());
    EXPECT_FALSE(r->isVisible());
    EXPECT_TRUE(Log::contains("Renderer on \"Bare\" has no material to copy"));
}

TEST_F(MaterialTest, LibraryFileKeepsTheSoundEntriesAndNamesWhereTheOthersWentWrong) {
    // Entries 0 and 1 are sound. The others fail one by one: a colour with two numbers, no name, a
    // misspelt key, a name used already, and text where a number belongs.
    const char* text = R"({"materials": [
        {"name": "test.glass", "color": [0.8, 0.9, 1, 0.3], "floats": {"_Glossiness": 0.9}},
        {"name": "test.patch", "textures": {"_Alpha": {"texture": "fade_mask", "offset": [0.45, 0]}}},
        {"name": "test.broken", "color": [1, 0]},
        {"color": [1, 1, 1]},
        {"name": "test.typo", "colour": [1, 1, 1]},
        {"name": "test.glass", "mainTexture": "again"},
        {"name": "test.badfloat", "floats": {"_Outline": "wide"}}
    ]})";
    std::vector<std::string> problems;
    // Loading succeeds although five entries are refused: a bad entry costs itself, not the file.
    ASSERT_TRUE(MaterialLibrary::loadText(text, "materials.json", problems));
    MaterialPtr glass = MaterialLibrary::find("test.glass");
    ASSERT_TRUE(glass);
    EXPECT_FLOAT_EQ(glass->color().a, 0.3f);
    EXPECT_FLOAT_EQ(glass->getFloat("_Glossiness"), 0.9f);
    EXPECT_EQ(glass->mainTexture(), "");  // the duplicate entry did not touch it
    ASSERT_TRUE(MaterialLibrary::find("test.patch"));
    EXPECT_EQ(MaterialLibrary::find("test.patch")->textureOffset("_Alpha"), Vec2(0.45f, 0));
    EXPECT_EQ(MaterialLibrary::find("test.patch")->texture("_Alpha"), "fade_mask");
    for (const char* gone : {"test.broken", "test.typo", "test.badfloat"})
        EXPECT_FALSE(MaterialLibrary::find(gone)) << gone;

    // Paths count entries from 0 and the problems come in file order, so /materials/2 is the third
    // entry.
    std::vector<std::string> expected = {
        "materials.json: /materials/2/color: expected 3 or 4 numbers, got an array of 2",
        "materials.json: /materials/3/name: every material needs a \"name\" (a non-empty string)",
        "materials.json: /materials/4/colour: unknown key \"colour\"",
        "materials.json: /materials/5/name: \"test.glass\" is already defined at /materials/0",
        "materials.json: /materials/6/floats/_Outline: expected a number, got a string",
    };
    ASSERT_EQ(problems.size(), expected.size());
    // Finding the text at position 0 means the problem starts with it; anything after that is free
    // to change. The size check above keeps the index in range.
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(problems[i].rfind(expected[i], 0), 0u) << problems[i];

    problems.clear();
    // Text that cannot be parsed fails as a whole, with a single problem. It is 15 characters
    // long, so the parser gives up at column 16, just past the end.
    EXPECT_FALSE(MaterialLibrary::loadText("{\"materials\": [", "materials.json", problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind("materials.json: malformed JSON at line 1, column 16: ", 0), 0u) << problems[0];
    EXPECT_TRUE(MaterialLibrary::find("test.glass"));  // nothing lost
}

TEST_F(MaterialTest, SceneFileNamesMaterialsMeshAndSizeAndCloningKeepsTheSharing) {
    MaterialLibrary::define("test.yellow")->setColor({1, 0.8f, 0, 1});
    MaterialLibrary::define("test.glass");
    const char* scene = R"({"name": "Yard", "objects": [{"name": "Cab", "id": "cab", "rotation": [0, 90, 0],
        "components": [{"type": "Renderer", "fields": {"mesh": "cylinder", "size": [2, 3, 2], "center": [0, 1.5, 0],
                        "materials": ["test.yellow", "test.glass"]}}]}]})";
    SceneLoader loader(defaultContentRoot());
    std::vector<SceneProblem> problems;
    // Reading gives back a function that fills a scene later; nothing exists in the runtime until
    // it is called.
    auto build = loader.readText(scene, "yard.json", problems);
    ASSERT_TRUE(build);
    (*build)(*rt.createScene("Yard"));
    auto* cab = rt.find("Cab")->getComponent<Renderer>();
    ASSERT_TRUE(cab);
    EXPECT_EQ(cab->mesh, MeshShape::Cylinder);
    ASSERT_EQ(cab->sharedMaterials().size(), 2u);
    EXPECT_EQ(cab->sharedMaterial(), MaterialLibrary::find("test.yellow"));
    EXPECT_TRUE(cab->isVisible());
    MeshBounds b = cab->worldBounds();
    // The centre is an offset from the object, so a cylinder 3 high with its centre at 1.5 stands
    // on the ground, reaching from 0 to 3. The quarter turn about y leaves the height alone.
    EXPECT_NEAR(b.center.y, 1.5f, 1e-5);
    EXPECT_NEAR(b.size.y, 3, 1e-5);

    // Replaces the first slot with a private copy before cloning, to show that cloning copies the
    // pointer and makes no further instance.
    MaterialPtr own = cab->material();
    GameObject* copy = rt.instantiate(rt.find("Cab"));
    auto* copied = copy->getComponent<Renderer>();
    EXPECT_EQ(copied->sharedMaterial(), own);  // the clone draws with the same copy, as it was
    EXPECT_EQ(copied->sharedMaterials()[1], MaterialLibrary::find("test.glass"));
    EXPECT_EQ(Log::errorCount(), 0);
}

TEST_F(MaterialTest, UnknownMaterialOrMeshNamesAreReportedWithTheObjectAndField) {
    struct Case {
        const char* fields;
        const char* reported;
    };
    for (const Case& c :
         {Case{R"({"material": "test.nothing"})", "no material named \"test.nothing\""},
          Case{R"({"mesh": "cube"})",
               R"(expected one of "box", "cylinder", "sphere", "plane", "capsule", got "cube")"}}) {
        SCOPED_TRACE(c.fields);
        // Without this a line logged for the first case could satisfy the second.
        Log::clear();
        std::string scene =
            std::string(
                R"({"name": "S", "objects": [{"name": "Pile", "components": [{"type": "Renderer", "fields": )") +
            c.fields + "}]}]}";
        SceneLoader loader(defaultContentRoot());
        std::vector<SceneProblem> problems;
        auto build = loader.readText(scene, "pile.json", problems);
        if (build) (*build)(*rt.createScene("S"));
        bool found = Log::contains(c.reported) && Log::contains("pile.json") && Log::contains("\"Pile\"");
        // A bad name may be caught while reading or while building, and either is accepted. A
        // logged report must also name the file and the object; for a returned problem just the
        // reason is compared.
        for (auto& p : problems) found = found || p.reason.find(c.reported) != std::string::npos;
        EXPECT_TRUE(found) << (Log::lines().empty() ? "nothing logged" : Log::lines().back().text);
    }
}

}  // namespace
}  // namespace gw
