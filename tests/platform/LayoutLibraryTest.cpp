/*
 * Checks how LayoutLibrary turns a folder of JSON symbols, a style sheet and art files into trees
 * of display objects, and what it reports when they are wrong. The fixture makes a folder for each
 * test; the test writes its files, loads the folder, creates a symbol by name and looks up
 * instances by path. Problems found while loading are kept in the library, while those found while
 * building go to the list handed to create. Classes put in ClassRegistry outlive a test, so they
 * are removed again.
 */
#include "platform/layout/LayoutLibrary.h"

#include "platform/display/Bitmap.h"
#include "platform/display/Button.h"
#include "platform/display/Clip.h"
#include "platform/display/ScrollPane.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/layout/ClassRegistry.h"
#include "platform/layout/InstancePath.h"
#include "platform/layout/LayoutAware.h"
#include "platform/log/TraceLog.h"
#include "platform/media/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace tribolan {
namespace {

namespace fs = std::filesystem;

// The sheet shared by the tests. "body" is the style of a text that names none, and colours in
// styles are given by palette name.
const char* kStyle = R"({
  "colors": { "teal": "#1F6F78", "ink": "#22262B", "amber": "#F2A93B", "white": "#FFFFFF" },
  "textStyles": {
    "body":  { "font": "DejaVu Sans", "bold": false, "size": 22, "color": "ink" },
    "title": { "bold": true, "size": 34, "color": "teal", "align": "center" }
  }
})";

/// A layout folder of its own for each test, removed afterwards.
class LayoutLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        TraceLog::setQuiet(true);
        folder_ = fs::temp_directory_path() /
                  ("tribolan-layouts-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Files left from an earlier run would be loaded along with the new ones, since a load
        // reads the whole folder.
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "svg");
        // A missing style sheet is an error of its own, so each test starts with one in place.
        write("style.json", kStyle);
    }
    void TearDown() override {
        fs::remove_all(folder_);
        TraceLog::setQuiet(false);
    }

    void write(const std::string& name, const std::string& text) {
        // A name may include a subfolder, as "svg/star.svg" and "sub/b.json" do, and the stream
        // would not create it.
        fs::create_directories((folder_ / name).parent_path());
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before a load reads it.
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }
    void writePng(const std::string& name, int w, int h) {
        // The pixels are left unpainted because the tests look at the size alone.
        SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
        ASSERT_EQ(IMG_SavePNG(surface.get(), (folder_ / name).string().c_str()), 0);
    }
    /// Loads the folder and expects it to be free of errors.
    void loadClean() {
        bool ok = library_.loadFolder(folder_.string());
        // The errors are gathered into one text, so that a failed load shows them all at once.
        std::string all;
        for (const auto& e : library_.errors())
            all += e.toString() + "\n";
        // A fatal assertion leaves this function but not the test that called it; the test goes on
        // with its next line.
        ASSERT_TRUE(ok) << all;
    }
    template <class T>
    std::shared_ptr<T> at(const std::shared_ptr<Container>& root, const std::string& path) {
        // An instance of another type counts as not found, because the cast then gives null.
        auto found = std::dynamic_pointer_cast<T>(InstancePath::find(root, path));
        EXPECT_NE(found, nullptr) << path;
        return found;
    }

    fs::path folder_;
    LayoutLibrary library_;
};

TEST_F(LayoutLibraryTest, BuildsEveryInstanceType) {
    write("svg/star.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)"
                          R"(<rect fill="{teal}" width="40" height="20"/></svg>)");
    // A picture's "file" is relative to the layout folder itself, while that of an svg instance is
    // looked up in its "svg" subfolder.
    writePng("photo.png", 30, 10);
    // The literal is broken in the middle of the inline SVG and the two pieces join without a line
    // break, which a JSON string may not contain in raw form.
    write("office.json", R"({ "symbols": {
      "Lamp": { "children": [
        { "type": "ellipse", "name": "bulb", "width": 10, "height": 10, "fill": "amber" } ] },
      "Office": { "children": [
        { "type": "rect", "name": "wall", "x": 5, "y": 6, "width": 100, "height": 50,
          "radius": 14, "fill": "teal", "fillAlpha": 0.5, "stroke": "#000000", "strokeWidth": 3 },
        { "type": "ellipse", "name": "rug", "width": 80, "height": 40, "stroke": "ink" },
        { "type": "svg", "name": "logo",
          "svg": "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 8 4'>)"
                         R"(<path fill='{amber}'/></svg>" },
        { "type": "svg", "name": "star", "file": "star.svg", "width": 80 },
        { "type": "image", "name": "photo", "file": "photo.png" },
        { "type": "text", "name": "title", "style": "title", "text": "Escritório",
          "width": 300, "height": 40,
          "size": 30, "autoSize": "center" },
        { "type": "text", "name": "login", "text": "", "width": 200, "height": 30, "input": true,
          "password": true, "maxChars": 12 },
        { "type": "scrollpane", "name": "list", "width": 200, "height": 100,
          "content": { "type": "group", "name": "rows", "children": [
            { "type": "rect", "name": "row", "width": 200, "height": 300, "fill": "white" } ] } },
        { "type": "group", "name": "desk", "mouseChildren": false, "buttonMode": true, "children": [
          { "symbol": "Lamp", "name": "lamp", "x": 3, "scale": 2, "rotation": 15, "alpha": 0.25,
            "visible": false, "mouseEnabled": false } ] }
      ] }
    } })");
    loadClean();
    auto office = library_.create("Office");
    ASSERT_NE(office, nullptr);
    EXPECT_EQ(office->className, "Office");
    // Direct children are counted, so the lamp inside "desk" is not among the nine.
    EXPECT_EQ(office->numChildren(), 9u);

    auto wall = at<Shape>(office, "wall");
    EXPECT_EQ(wall->kind, ShapeKind::Rect);
    EXPECT_EQ(wall->x, 5);
    EXPECT_EQ(wall->y, 6);
    EXPECT_EQ(wall->shapeWidth, 100);
    EXPECT_EQ(wall->cornerRadius, 14);
    EXPECT_EQ(wall->fillColor, 0x1F6F78u);
    EXPECT_FLOAT_EQ(wall->fillAlpha, 0.5f);
    EXPECT_EQ(wall->strokeWidth, 3);

    auto rug = at<Shape>(office, "rug");
    EXPECT_EQ(rug->kind, ShapeKind::Ellipse);
    EXPECT_EQ(rug->fillAlpha, 0) << "no fill without 'fill'";
    EXPECT_EQ(rug->strokeColor, 0x22262Bu);
    // A stroke given without a width is drawn 1 wide.
    EXPECT_EQ(rug->strokeWidth, 1);

    auto logo = at<Shape>(office, "logo");
    EXPECT_EQ(logo->kind, ShapeKind::Svg);
    EXPECT_NE(logo->svg.find("fill='#F2A93B'"), std::string::npos) << logo->svg;
    // The instance gives no width, so the 8 comes from the view box "0 0 8 4".
    EXPECT_EQ(logo->shapeWidth, 8) << "its own size from the viewBox";
    auto star = at<Shape>(office, "star");
    EXPECT_NE(star->svg.find("#1F6F78"), std::string::npos);
    // The file is 40 x 20 and the instance asks for width 80, so the height doubles to 40 as well.
    EXPECT_EQ(star->shapeHeight, 40) << "the aspect of the file kept";

    auto photo = at<Bitmap>(office, "photo");
    EXPECT_EQ(photo->pixelWidth(), 30);
    // With no width on the instance the picture is drawn at its own pixel width.
    EXPECT_EQ(photo->drawWidth, 30);

    auto title = at<TextField>(office, "title");
    EXPECT_EQ(title->text(), "Escritório");
    EXPECT_TRUE(title->style().bold);
    EXPECT_EQ(title->style().size, 30) << "override of the sheet's style";
    EXPECT_EQ(title->style().color, 0x1F6F78u);
    EXPECT_EQ(title->style().align, TextAlign::Center);
    EXPECT_EQ(title->autoSize(), AutoSize::Center);
    auto login = at<TextField>(office, "login");
    EXPECT_EQ(login->type, TextFieldType::Input);
    EXPECT_TRUE(login->displayAsPassword);
    EXPECT_EQ(login->maxChars, 12);
    EXPECT_EQ(login->style().size, 22) << "the sheet's body style";

    auto list = at<ScrollPane>(office, "list");
    EXPECT_EQ(list->paneHeight(), 100);
    ASSERT_NE(list->content(), nullptr);
    EXPECT_EQ(list->content()->name, "rows");
    // The content is 300 high in a pane of 100, which leaves 300 - 100 = 200 to scroll.
    EXPECT_EQ(list->maxScroll(), 200);

    auto desk = at<Container>(office, "desk");
    EXPECT_FALSE(desk->mouseChildren);
    EXPECT_TRUE(desk->buttonMode);
    auto lamp = at<Container>(office, "desk/lamp");
    EXPECT_EQ(lamp->className, "Lamp");
    EXPECT_EQ(lamp->x, 3);
    // The single "scale" key sets both axes.
    EXPECT_EQ(lamp->scaleX, 2);
    EXPECT_EQ(lamp->scaleY, 2);
    EXPECT_EQ(lamp->rotation, 15);
    EXPECT_FLOAT_EQ(lamp->alpha, 0.25f);
    EXPECT_FALSE(lamp->visible);
    EXPECT_FALSE(lamp->mouseEnabled);
    // The path leaves out "desk": a step is also found below the direct children.
    EXPECT_NE(at<Shape>(office, "lamp/bulb"), nullptr);

    EXPECT_NE(library_.create("Office"), office) << "a new tree on each call";
}

TEST_F(LayoutLibraryTest, ClipsAndButtonsGetTheirTimeline) {
    write("clips.json", R"({ "symbols": {
      "Walker": { "kind": "clip", "frames": 10, "labels": { "walk": 3, "end": 10 },
        "children": [
          { "type": "rect", "name": "arm", "x": 7, "width": 5, "height": 5, "fill": "ink" } ],
        "tracks": { "arm": [ { "frame": 1, "x": 0, "tween": true },
                             { "frame": 5, "x": 40, "alpha": 0.5 } ] } },
      "Still": { "kind": "clip", "frames": 4, "stop": true },
      "BtOk": { "kind": "button", "children": [
        { "type": "rect", "name": "face", "width": 100, "height": 40, "fill": "teal" },
        { "type": "text", "name": "label", "text": "OK", "width": 100, "height": 40 } ],
        "tracks": { "face": [ { "frame": 1, "alpha": 1 }, { "frame": 2, "alpha": 0.8 } ] } }
    } })");
    loadClean();
    auto walker = std::dynamic_pointer_cast<Clip>(library_.create("Walker"));
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->totalFrames(), 10);
    EXPECT_EQ(walker->frameOfLabel("walk"), 3);
    // A clip plays from the start unless its symbol says "stop", as "Still" does.
    EXPECT_TRUE(walker->isPlaying());
    auto arm = walker->getChildByName("arm");
    // The keyframe wins over the child's own "x" of 7, and is applied as soon as the clip is
    // built.
    EXPECT_EQ(arm->x, 0) << "frame 1 of the track is shown before the first tick";
    // The first tick stays on frame 1, so four ticks end on frame 4. That is three of the four
    // steps from frame 1 to frame 5, and x is 0 + 40 * 3 / 4 = 30.
    for (int i = 0; i < 4; ++i)
        walker->tick(); // frames 1, 2, 3, 4
    EXPECT_EQ(walker->currentFrame(), 4);
    EXPECT_FLOAT_EQ(arm->x, 30);

    auto still = std::dynamic_pointer_cast<Clip>(library_.create("Still"));
    ASSERT_NE(still, nullptr);
    EXPECT_FALSE(still->isPlaying());

    auto button = std::dynamic_pointer_cast<Button>(library_.create("BtOk"));
    ASSERT_NE(button, nullptr);
    // The symbol gives no "frames": a button gets three of its own accord and stands still on
    // them.
    EXPECT_EQ(button->totalFrames(), 3);
    EXPECT_FALSE(button->isPlaying());
    // The label of a button is the text of its child named "label".
    EXPECT_EQ(button->label(), "OK");
}

TEST_F(LayoutLibraryTest, TextsOfAnInstanceSetNamedDescendants) {
    // Each key of "texts" is a path inside the placed symbol. It may lead to a text field or, as
    // "btOk" does, to a button, whose label is then set.
    write("popup.json", R"({ "symbols": {
      "BtOk": { "kind": "button", "children": [
        { "type": "text", "name": "label", "text": "OK" } ] },
      "Popup": { "children": [
        { "type": "text", "name": "title", "text": "Título" },
        { "type": "group", "name": "box", "children": [
          { "type": "text", "name": "msg", "text": "" } ] },
        { "symbol": "BtOk", "name": "btOk" } ] },
      "Screen": { "children": [
        { "symbol": "Popup", "name": "popup",
          "texts": { "title": "Atenção", "box/msg": "Tempo esgotado.", "btOk": "Continuar" } } ] }
    } })");
    loadClean();
    auto screen = library_.create("Screen");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(at<TextField>(screen, "popup/title")->text(), "Atenção");
    EXPECT_EQ(at<TextField>(screen, "popup/msg")->text(), "Tempo esgotado.");
    EXPECT_EQ(at<Button>(screen, "popup/btOk")->label(), "Continuar");
    EXPECT_EQ(at<TextField>(library_.create("Popup"), "title")->text(), "Título")
        << "the symbol itself keeps its own text";

    // The path "nothere" passes the load and is noticed when the symbol is built. The fault is put
    // down to "Other", which holds the "texts", and not to "Popup".
    write("broken.json", R"({ "symbols": {
      "Other": { "children": [ { "symbol": "Popup", "texts": { "nothere": "x" } } ] } } })");
    loadClean();
    std::vector<LayoutError> errors;
    ASSERT_NE(library_.create("Other", errors), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].symbol, "Other");
    EXPECT_NE(errors[0].message.find("'nothere'"), std::string::npos) << errors[0].message;
}

TEST_F(LayoutLibraryTest, PaletteNamesInSvgTextAreReplaced) {
    // Braces mark palette names but are also part of CSS. A plain word in them, like {teal}, is
    // looked up and would be an error if unknown, while {fill:red} has to come through as written.
    write("art.json", R"({ "symbols": { "Art": { "children": [
      { "type": "svg", "name": "a", "width": 10, "height": 10,
        "svg": "<svg xmlns='http://www.w3.org/2000/svg'><style>.x{fill:red}</style>)"
                      R"(<rect fill='{teal}' stroke='{ink}'/></svg>" } ] } } })");
    loadClean();
    auto art = library_.create("Art");
    auto shape = at<Shape>(art, "a");
    EXPECT_NE(shape->svg.find("fill='#1F6F78' stroke='#22262B'"), std::string::npos) << shape->svg;
    EXPECT_NE(shape->svg.find(".x{fill:red}"), std::string::npos) << "CSS is not a palette name";
}

/// A door that opens: a registered class that wires itself once the layout is in.
class TestDoor : public Clip, public LayoutAware {
public:
    // The registry creates these objects, so a test cannot hand them a list; they write to this
    // shared one. It lasts for the whole run, and each test that reads it has to clear it first.
    static std::vector<std::string>& hooks() {
        static std::vector<std::string> seen;
        return seen;
    }
    void onLayoutBuilt() override {
        hooks().push_back(className + ":" + name);
        childrenAtHook = numChildren();
        auto label = child<TextField>("sign");
        // The child is absent when the symbol has no such text, and the sign then stays empty.
        signAtHook = label ? label->text() : "";
    }
    size_t childrenAtHook = 0;
    std::string signAtHook;
};

// Writes to the list of TestDoor, so that the order of hooks between the two classes can be seen.
class TestOffice : public Container, public LayoutAware {
public:
    void onLayoutBuilt() override { TestDoor::hooks().push_back(className + ":" + name); }
};

TEST_F(LayoutLibraryTest, RegisteredClassesAreConstructedFilledAndTold) {
    // The key is the name of the symbol: building a symbol of that name makes an object of this
    // class.
    ClassRegistry::add<TestDoor>("TestDoor");
    ClassRegistry::add<TestOffice>("TestOffice");
    TestDoor::hooks().clear();
    write("door.json", R"({ "symbols": {
      "TestDoor": { "kind": "clip", "frames": 12, "labels": { "abrir": 2 }, "children": [
        { "type": "rect", "name": "leaf", "width": 40, "height": 90, "fill": "teal" },
        { "type": "text", "name": "sign", "text": "Chefe" } ] },
      "TestOffice": { "children": [
        { "symbol": "TestDoor", "name": "doorQ", "texts": { "sign": "Gerente" } } ] }
    } })");
    loadClean();
    auto office = library_.create("TestOffice");
    // The classes are removed before the first fatal assertion, so that a failure cannot leave
    // them registered for later tests. The objects already made are not affected.
    ClassRegistry::remove("TestDoor");
    ClassRegistry::remove("TestOffice");
    ASSERT_NE(std::dynamic_pointer_cast<TestOffice>(office), nullptr);
    auto door = std::dynamic_pointer_cast<TestDoor>(office->getChildByName("doorQ"));
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->className, "TestDoor");
    EXPECT_EQ(door->totalFrames(), 12);
    EXPECT_EQ(door->frameOfLabel("abrir"), 2);
    EXPECT_EQ(door->childrenAtHook, 2u) << "filled before the hook";
    EXPECT_EQ(door->signAtHook, "Gerente") << "the instance's texts are set before the hook";
    // The root was created by itself and not placed by a parent, so its instance name is empty.
    EXPECT_EQ(TestDoor::hooks(), (std::vector<std::string>{"TestDoor:doorQ", "TestOffice:"}))
        << "children are told first";
}

TEST_F(LayoutLibraryTest, AnArtOnlyTreeHasThePicturesAloneInPlainObjectsAndLogsNothing) {
    // Registered so that there is a class that could be made; without it, a plain clip would prove
    // nothing.
    ClassRegistry::add<TestDoor>("TestDoor");
    TestDoor::hooks().clear();
    write("door.json", R"({ "symbols": {
      "TestDoor": { "kind": "clip", "frames": 12, "children": [
        { "type": "rect", "name": "leaf", "width": 40, "height": 90, "fill": "teal" },
        { "type": "text", "name": "sign", "text": "Chefe" },
        { "symbol": "Nowhere", "name": "lost" } ] },
      "TestOffice": { "children": [
        { "symbol": "TestDoor", "name": "doorQ", "x": 300, "texts": { "sign": "Gerente" } },
        { "type": "svg", "name": "wall", "width": 64, "height": 32, "svg":
          "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 2 1'><rect width='2' height='1' fill='{amber}'/></svg>" } ] }
    } })");
    library_.loadFolder(folder_.string()); // the unknown symbol is reported here, once
    // Capturing starts after the load, so the list holds what createArt logs and nothing else. The
    // symbol still contains the unknown "Nowhere", which must now be passed over in silence.
    TraceLog::startCapture();
    auto office = library_.createArt("TestOffice");
    const std::vector<std::string> logged = TraceLog::captured();
    TraceLog::stopCapture();
    ClassRegistry::remove("TestDoor");

    ASSERT_NE(office, nullptr);
    // The message is evaluated when the check fails and not otherwise, so front() is not called on
    // an empty list.
    EXPECT_TRUE(logged.empty()) << logged.front();
    EXPECT_TRUE(TestDoor::hooks().empty()) << "no class is made, no hook runs";
    auto door = std::dynamic_pointer_cast<Clip>(office->getChildByName("doorQ"));
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<TestDoor>(door), nullptr) << "a plain clip";
    EXPECT_EQ(door->totalFrames(), 12);
    EXPECT_FLOAT_EQ(door->x, 300);
    EXPECT_NE(door->getChildByName("leaf"), nullptr);
    EXPECT_EQ(door->getChildByName("sign"), nullptr) << "no text";
    auto wall = at<Shape>(office, "wall");
    ASSERT_NE(wall, nullptr);
    // The tree that create builds serves as the reference; both must have the palette name {amber}
    // replaced in the same way.
    auto built = at<Shape>(library_.create("TestOffice"), "wall");
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(wall->svg, built->svg) << "the same art as the game's tree";
    // A name that no symbol has gives null.
    EXPECT_EQ(library_.createArt("Absent"), nullptr);
}

TEST_F(LayoutLibraryTest, AClassOfTheWrongKindIsReported) {
    // A plain Container has no timeline, yet the symbol of this name is a clip with frames.
    ClassRegistry::add("Spinner", [] { return std::make_shared<Container>(); });
    write("spin.json", R"({ "symbols": { "Spinner": { "kind": "clip", "frames": 8 } } })");
    // The load does not compare classes with kinds, so it passes; the mismatch comes up when the
    // symbol is built.
    loadClean();
    std::vector<LayoutError> errors;
    auto spinner = library_.create("Spinner", errors);
    ClassRegistry::remove("Spinner");
    // The error does not stop the build: an object is still returned along with the message.
    ASSERT_NE(spinner, nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("not a Clip"), std::string::npos) << errors[0].message;
}

TEST_F(LayoutLibraryTest, SymbolCyclesAreReportedAndCutOff) {
    // Outer and Inner contain each other, and Mirror contains itself. "tile" stands after the
    // repeated symbol, to show that the siblings of a cut are still built.
    write("loop.json", R"({ "symbols": {
      "Outer": { "children": [ { "symbol": "Inner", "name": "inner" } ] },
      "Inner": { "children": [ { "symbol": "Outer", "name": "outer" },
                               { "type": "rect", "name": "tile", "width": 1, "height": 1 } ] },
      "Mirror": { "children": [ { "symbol": "Mirror", "name": "again" } ] }
    } })");
    EXPECT_FALSE(library_.loadFolder(folder_.string()));
    // A loop is counted once, not once for each symbol on it, so Outer and Inner together make one
    // of the two.
    int cycles = 0;
    for (const auto& e : library_.errors()) {
        if (e.message.find("symbol cycle") != std::string::npos) ++cycles;
    }
    EXPECT_EQ(cycles, 2) << "Outer > Inner > Outer, and Mirror > Mirror";

    std::vector<LayoutError> errors;
    // The failed load does not prevent building. The cycle is met again here, and is added to the
    // list passed in.
    auto outer = library_.create("Outer", errors);
    ASSERT_NE(outer, nullptr);
    auto inner = std::dynamic_pointer_cast<Container>(outer->getChildByName("inner"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getChildByName("outer"), nullptr) << "the repeat is left out";
    EXPECT_NE(inner->getChildByName("tile"), nullptr) << "the rest is built";
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].message.find("Outer > Inner > Outer"), std::string::npos)
        << errors[0].message;
}

struct BadCase {
    const char* what;
    const char* symbols; ///< the value of "symbols" besides a good symbol, or a whole file
    const char* symbol;  ///< expected symbol of the error ("" for none)
    const char* message; ///< expected part of the message
    // When set, the text is written as the entire file, for faults that leave no symbol to name.
    // Otherwise it is placed beside a good symbol in an otherwise valid file.
    bool wholeFile = false;
};

TEST_F(LayoutLibraryTest, BadFilesAreReportedWithFileSymbolAndWhatIsWrong) {
    // Each case holds one fault, such as the misspelt key "heigth", and a piece of the message
    // expected for it. The texts are compared literally, so rewording a message in the library
    // means changing it here too.
    const std::vector<BadCase> cases = {
        {"broken JSON", "{ \"symbols\": { \"A\": { \"children\": [ } } }", "", "line 1", true},
        {"no symbols", "{ \"layouts\": {} }", "", "missing \"symbols\"", true},
        {"unknown key",
         R"("Bad": { "children": [ { "type": "rect", "name": "r", "width": 1, "height": 1,)"
         R"( "heigth": 2 } ] })",
         "Bad", "instance 'r': unknown key 'heigth'"},
        {"wrong value",
         R"("Bad": { "children": [ { "type": "rect", "name": "r", "width": "wide",)"
         R"( "height": 1 } ] })",
         "Bad", "'width' must be a number"},
        {"unknown type", R"("Bad": { "children": [ { "type": "circle", "name": "c" } ] })", "Bad",
         "unknown type 'circle'"},
        {"unknown colour",
         R"("Bad": { "children": [ { "type": "rect", "name": "r", "width": 1, "height": 1,)"
         R"( "fill": "mauve" } ] })",
         "Bad", "unknown colour 'mauve'"},
        {"unknown style",
         R"("Bad": { "children": [ { "type": "text", "name": "t", "style": "huge" } ] })", "Bad",
         "unknown text style 'huge'"},
        {"unknown palette name",
         R"("Bad": { "children": [ { "type": "svg", "name": "s", "width": 1, "height": 1,)"
         R"( "svg": "<svg fill='{mauve}'/>" } ] })",
         "Bad", "unknown palette colour '{mauve}'"},
        {"missing svg file",
         R"("Bad": { "children": [ { "type": "svg", "name": "s", "file": "nope.svg" } ] })", "Bad",
         "cannot read svg/nope.svg"},
        {"missing picture",
         R"("Bad": { "children": [ { "type": "image", "name": "i", "file": "nope.png" } ] })",
         "Bad", "cannot read the picture 'nope.png'"},
        {"unknown symbol", R"("Bad": { "children": [ { "symbol": "Nowhere", "name": "n" } ] })",
         "Bad", "instance 'n': unknown symbol 'Nowhere'"},
        {"track of no child",
         R"("Bad": { "kind": "clip", "frames": 2,)"
         R"( "tracks": { "ghost": [ { "frame": 1, "x": 1 } ] } })",
         "Bad", "track 'ghost': the symbol has no child instance named 'ghost'"},
        {"keyframe past the end",
         R"("Bad": { "kind": "clip", "frames": 2,)"
         R"( "children": [ { "type": "group", "name": "g" } ],)"
         R"( "tracks": { "g": [ { "frame": 3, "x": 1 } ] } })",
         "Bad", "frame 3 is past the last frame (2)"},
        {"label out of range", R"("Bad": { "kind": "clip", "frames": 2, "labels": { "late": 5 } })",
         "Bad", "label 'late' must be a frame from 1 to 2"},
        {"timeline on a container", R"("Bad": { "frames": 4 })", "Bad", "needs a timeline"},
        {"twin names",
         R"("Bad": { "children": [ { "type": "group", "name": "g" },)"
         R"( { "type": "group", "name": "g" } ] })",
         "Bad", "a sibling already has the name 'g'"},
    };
    for (const auto& c : cases) {
        // Adds the name of the case to a failure in this round of the loop, since the checks are
        // the same for all cases.
        SCOPED_TRACE(c.what);
        // For a symbol case the result reads { "symbols": { "Good": { "children": [] }, "Bad": {
        // ... } } }.
        std::string text = c.wholeFile
                               ? std::string(c.symbols)
                               : std::string(R"({ "symbols": { "Good": { "children": [] }, )") +
                                     c.symbols + " } }";
        // The same file is overwritten each time, so the fault of one case is gone before the next
        // is loaded.
        write("bad.json", text);
        TraceLog::startCapture();
        EXPECT_FALSE(library_.loadFolder(folder_.string()));
        TraceLog::stopCapture();
        const auto& errors = library_.errors();
        // The expected message is searched for among all errors, because a fault may lead to more
        // than one.
        auto found = std::find_if(errors.begin(), errors.end(), [&](const LayoutError& e) {
            return e.message.find(c.message) != std::string::npos;
        });
        ASSERT_NE(found, errors.end()) << (errors.empty() ? "no error" : errors[0].toString());
        const LayoutError& error = *found;
        EXPECT_EQ(error.file, "bad.json");
        EXPECT_EQ(error.symbol, c.symbol);
        EXPECT_TRUE(TraceLog::capturedContains(c.message)) << "the error is in the trace log";
        if (!c.wholeFile) {
            // The whole-file cases are left out because they have no "Good" symbol.
            EXPECT_NE(library_.create("Good"), nullptr) << "the rest still loads";
        }
    }
}

TEST_F(LayoutLibraryTest, MissingFilesAndTwiceDefinedSymbolsAreReported) {
    // Takes away the sheet that SetUp wrote; no other test here loads a folder without it.
    fs::remove(folder_ / "style.json");
    write("a.json", R"({ "symbols": { "Twice": {} } })");
    // "Deeper" sits in the same file as the second "Twice", to show that ignoring one symbol does
    // not drop its neighbours.
    write("sub/b.json", R"({ "symbols": { "Twice": {}, "Deeper": {} } })");
    EXPECT_FALSE(library_.loadFolder(folder_.string()));
    std::vector<std::string> all;
    for (const auto& e : library_.errors())
        all.push_back(e.toString());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], "style.json: missing: the style sheet of the layouts");
    // The first definition read is kept. The file is named by its path from the layout folder,
    // which tells files in different subfolders apart.
    EXPECT_EQ(all[1], "sub/b.json: Twice: defined again (first in a.json); this one is ignored");
    EXPECT_TRUE(library_.has("Deeper")) << "subfolders are read";

    EXPECT_FALSE(library_.loadFolder((folder_ / "nowhere").string()));
    // The two errors from before are gone, and the folder that does not exist counts as one.
    EXPECT_EQ(library_.errors().size(), 1u);
    EXPECT_EQ(library_.create("Deeper"), nullptr) << "a new load replaces the old one";
}

TEST_F(LayoutLibraryTest, AFolderReadOnAnotherThreadLogsNothingUntilAskedThenWhatALoadLogs) {
    write("a.json", R"({ "symbols": { "Twice": {}, "Odd": { "children": [ { "symbol": "Nowhere",)"
                    R"( "name": "n" } ] } } })");
    write("b.json", R"({ "symbols": { "Twice": {} } })");
    // The first library loads in the ordinary way, and its log lines are the model for the second
    // one.
    TraceLog::startCapture();
    EXPECT_FALSE(library_.loadFolder(folder_.string()));
    const std::vector<std::string> loadLogged = TraceLog::captured();
    TraceLog::stopCapture();
    ASSERT_EQ(loadLogged.size(), 2u) << "twice defined, unknown symbol";

    TraceLog::startCapture();
    LayoutLibrary read;
    bool clean = true;
    // readFolder collects its errors without logging them, so it can run on another thread while
    // the log is left to the caller.
    std::thread worker([&] { clean = read.readFolder(folder_.string()); });
    // The join has to come before "clean" and "read" are looked at, as nothing else orders the
    // worker's writes before these reads.
    worker.join();
    EXPECT_FALSE(clean);
    EXPECT_TRUE(TraceLog::captured().empty()) << "reading writes nothing to the log";
    EXPECT_TRUE(read.has("Odd"));
    read.logErrors();
    // The whole lists are compared, so the wording and the order of the lines must both match
    // those of an ordinary load.
    EXPECT_EQ(TraceLog::captured(), loadLogged);
    TraceLog::stopCapture();
}

TEST(ShippedLayoutsTest, LoadWithoutErrors) {
    fs::path folder = fs::path(TRIBOLAN_SOURCE_DIR) / "assets" / "layouts";
    // Without a style sheet there is nothing to check, and the test is skipped rather than failed.
    if (!fs::exists(folder / "style.json")) GTEST_SKIP() << "no layouts in assets/layouts yet";
    LayoutLibrary library;
    // The result is not looked at because the errors are listed right after; each is added as a
    // failure of its own without ending the test.
    library.loadFolder(folder.string());
    for (const auto& error : library.errors())
        ADD_FAILURE() << error.toString();
    // Some faults, such as a path in "texts" that leads nowhere, appear at build time alone, so a
    // clean load is not enough and each symbol is created once.
    for (const auto& name : library.classNames()) {
        std::vector<LayoutError> errors;
        EXPECT_NE(library.create(name, errors, false), nullptr) << name;
        for (const auto& error : errors)
            ADD_FAILURE() << error.toString();
    }
}

} // namespace
} // namespace tribolan
