// The draw list of one frame.
//
//   Builder::sprites    world pictures through the main camera
//   Builder::uiObject   one UI object and its subtree: image, label, input field,
//                       slider, toggle, then its children (clipped in a scroll view)
//   Builder::text       label lines laid out as TextMeasure measured them
//
// UI geometry comes from RectTransform::worldRect() in canvas units, times the
// canvas's scale factor. Text is laid out at the label's own font size in canvas
// units, so lines break where the game measured them, and drawn at the scaled size.
#include "engine/render/sdl/draw_list_builder.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/picture.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_layout.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace engine {

namespace {

// Looks of the parts the controls draw themselves.
constexpr Color kTrackColor = Color::rgb(90, 94, 116);
constexpr Color kHandleColor = Color::rgb(248, 248, 252);
constexpr Color kBoxColor = Color::rgb(244, 238, 226);
constexpr Color kCheckColor = Color::rgb(44, 48, 72);
constexpr Color kFieldTextColor = Color::rgb(20, 22, 40);
constexpr int kFieldFontSize = 36;
constexpr float kFieldInset = 10;         // canvas units, for a field without its own label
constexpr float kPlaceholderAlpha = 0.5f; // of the text colour
constexpr double kCaretPeriod = 1.06;     // seconds; the caret shows for the first half
constexpr float kMinAlpha = 1.f / 512;    // below this nothing is visible
constexpr float kCounterAlpha = 0.7f;     // of the text colour, for a full field's count

// The longest start of `text` that fits `width` with an ellipsis after it.
std::string withEllipsis(const std::string& text, int fontSize, float width)
{
    const std::string ellipsis = "\xE2\x80\xA6";
    std::string fitted;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t next = at + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
            ++next;
        std::string longer = text.substr(0, next);
        if (TextMeasure::layout(longer + ellipsis, fontSize, 0).width > width)
            break;
        fitted = std::move(longer);
        at = next;
    }
    return fitted + ellipsis;
}

Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color mix(Color a, Color b, float t) { return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), a.a}; }
Rect scaled(Rect r, float s) { return {r.x * s, r.y * s, r.width * s, r.height * s}; }
bool overlaps(Rect a, Rect b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Horizontal and vertical fractions of an alignment: 0 start, 0.5 middle, 1 end.
Vec2 alignmentFractions(TextAlign align)
{
    int i = int(align);
    return {float(i % 3) * 0.5f, float(i / 3) * 0.5f};
}

// The label a field shows its text in: its first direct child with a label.
const Label* fieldTextLabel(const Object& field)
{
    for (const auto& child : field.children())
        if (auto* label = child->getComponent<Label>(); label && !child->isDestroyed())
            return label;
    return nullptr;
}

// Euler angles about x and y summed up the parent chain: an orthographic view sees a
// turn about y as a narrower picture, mirrored past 90 degrees.
Vec2 tiltDegrees(const Object& object)
{
    Vec2 sum;
    for (const Object* o = &object; o; o = o->parent()) {
        Vec3 e = o->transform().localEulerAngles();
        sum = sum + Vec2(e.x, e.y);
    }
    return sum;
}

float cosDegrees(float degrees) { return std::cos(degrees * std::numbers::pi_v<float> / 180.f); }

struct TextStyle {
    int fontSize = kFieldFontSize;
    TextAlign alignment = TextAlign::Left;
    Color color = kFieldTextColor;
    bool wrap = true;
    const std::string* whole = nullptr; // the text being revealed, if it is laid out as that
};

class Builder {
public:
    explicit Builder(Engine& engine) : m_engine(engine)
    {
        m_list.screenSize = engine.screenSize();
        m_screen = {0, 0, m_list.screenSize.x, m_list.screenSize.y};
    }

    DrawList build()
    {
        Camera* camera = Camera::main();
        if (camera && &camera->engine() != &m_engine)
            camera = nullptr;
        if (camera)
            m_list.background = camera->background.withAlpha(1);
        if (camera && camera->isActiveAndEnabled())
            sprites(*camera);
        for (Canvas* canvas : m_engine.ui().canvases()) {
            if (!canvas->object().activeInHierarchy())
                continue;
            m_scale = canvas->scaleFactor();
            uiObject(canvas->object(), true);
        }
        return std::move(m_list);
    }

private:
    Rect visibleArea() const { return m_clip ? *m_clip : m_screen; }

    // Adds a command that may show something; rotated ones are tested by their
    // bounding circle.
    void add(DrawCommand command)
    {
        if (command.color.a < kMinAlpha || command.rect.width <= 0 || command.rect.height <= 0)
            return;
        Rect bounds = command.rect;
        if (command.angle != 0) {
            float radius = std::hypot(bounds.width, bounds.height) / 2;
            Vec2 c = bounds.center();
            bounds = {c.x - radius, c.y - radius, 2 * radius, 2 * radius};
        }
        if (!overlaps(bounds, visibleArea()))
            return;
        m_list.commands.push_back(std::move(command));
    }

    void setClip(std::optional<Rect> clip)
    {
        m_clip = clip;
        DrawCommand c;
        c.kind = DrawCommand::Kind::Clip;
        c.clipped = clip.has_value();
        if (clip)
            c.rect = *clip;
        m_list.commands.push_back(std::move(c));
    }

    void sprites(const Camera& camera)
    {
        if (camera.orthographicSize <= 0)
            return;
        std::vector<SpriteRenderer*> found;
        for (Object* root : m_engine.roots())
            collectSprites(*root, found);
        std::stable_sort(found.begin(), found.end(),
                         [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
        float unitsToPixels = m_list.screenSize.y / (2 * camera.orthographicSize);
        for (SpriteRenderer* sprite : found) {
            const Picture& picture = *sprite->picture();
            const Transform& t = sprite->transform();
            Vec3 scale = t.lossyScale();
            Vec2 tilt = tiltDegrees(sprite->object());
            float width = picture.width() / pixelsPerUnit * scale.x * cosDegrees(tilt.y) * unitsToPixels;
            float height = picture.height() / pixelsPerUnit * scale.y * cosDegrees(tilt.x) * unitsToPixels;
            Vec2 centre = camera.worldToScreen(t.position());
            DrawCommand c;
            c.kind = DrawCommand::Kind::Picture;
            c.picture = sprite->picture();
            c.flipX = width < 0;
            c.flipY = height < 0;
            width = std::abs(width);
            height = std::abs(height);
            c.rect = {centre.x - width / 2, centre.y - height / 2, width, height};
            c.color = sprite->color;
            c.decoration = sprite->decoration;
            // World angles turn counter-clockwise with y up; on screen that is the same look.
            c.angle = -t.worldRotationZ();
            add(std::move(c));
        }
    }

    void collectSprites(Object& o, std::vector<SpriteRenderer*>& out)
    {
        if (o.isDestroyed() || !o.activeSelf())
            return;
        if (auto* sprite = o.getComponent<SpriteRenderer>(); sprite && sprite->enabled() && sprite->picture())
            out.push_back(sprite);
        for (auto& child : o.children())
            collectSprites(*child, out);
    }

    void uiObject(Object& o, bool isCanvasRoot)
    {
        if (o.isDestroyed() || !o.activeSelf())
            return;
        Image* image = nullptr;
        Label* label = nullptr;
        InputField* field = nullptr;
        Slider* slider = nullptr;
        Toggle* toggle = nullptr;
        ScrollView* scrollView = nullptr;
        Selectable* selectable = nullptr;
        RectTransform* rt = nullptr;
        for (auto& component : o.components()) {
            Component* c = component.get();
            if (!rt)
                rt = dynamic_cast<RectTransform*>(c);
            if (!c->enabled())
                continue;
            if (auto* canvas = dynamic_cast<Canvas*>(c); canvas && !isCanvasRoot)
                return; // a nested canvas is drawn in its own turn
            if (!image)
                image = dynamic_cast<Image*>(c);
            if (!label)
                label = dynamic_cast<Label*>(c);
            if (!scrollView)
                scrollView = dynamic_cast<ScrollView*>(c);
            if (!selectable) {
                selectable = dynamic_cast<Selectable*>(c);
                field = dynamic_cast<InputField*>(c);
                slider = dynamic_cast<Slider*>(c);
                toggle = dynamic_cast<Toggle*>(c);
            }
        }
        std::optional<Rect> outerClip = m_clip;
        if (rt) {
            Rect world = rt->worldRect();
            Rect local = rt->rect();
            Vec2 k {local.width != 0 ? world.width / local.width : 1.f,
                    local.height != 0 ? world.height / local.height : 1.f};
            if (image)
                drawImage(*image, selectable, scaled(world, m_scale));
            if (label && !isFieldText(o, *label))
                text(label->text,
                     {label->shownFontSize(), label->alignment, label->color.withAlpha(label->drawnAlpha()),
                      label->wrap, label->wholeText.empty() ? nullptr : &label->wholeText},
                     world, local.width, k);
            if (field)
                drawField(*field, world, k);
            if (slider)
                drawSlider(*slider, image, scaled(world, m_scale));
            if (toggle)
                drawToggle(*toggle, image, scaled(world, m_scale));
            if (scrollView) {
                Rect view = scaled(world, m_scale).intersect(visibleArea());
                if (view.width <= 0 || view.height <= 0)
                    return; // nothing inside can show
                setClip(view);
            }
        }
        for (auto& child : o.children())
            uiObject(*child, false);
        if (m_clip != outerClip)
            setClip(outerClip);
    }

    static bool isFieldText(const Object& o, const Label& label)
    {
        const Object* parent = o.parent();
        return parent && parent->getComponent<InputField>() && fieldTextLabel(*parent) == &label;
    }

    void drawImage(const Image& image, const Selectable* selectable, Rect px)
    {
        Color color = image.color.withAlpha(image.drawnAlpha());
        if (selectable)
            color = multiply(color, selectable->stateTint());
        DrawCommand c;
        c.color = color;
        c.angle = -image.rotation;
        if (image.picture) {
            c.kind = DrawCommand::Kind::Picture;
            c.picture = image.picture;
            if (image.preserveAspect && image.picture->width() > 0 && image.picture->height() > 0) {
                float fit = std::min(px.width / image.picture->width(), px.height / image.picture->height());
                float w = image.picture->width() * fit, h = image.picture->height() * fit;
                Vec2 centre = px.center();
                px = {centre.x - w / 2, centre.y - h / 2, w, h};
            }
        } else {
            c.kind = DrawCommand::Kind::Fill;
        }
        c.rect = px;
        add(std::move(c));
    }

    // Lines of `utf8` in the rectangle `world` (canvas units, `layoutWidth` before
    // scale; `k` the scale of the object chain). Returns the pixel position where the
    // last line ends, for the caret.
    Vec2 text(const std::string& utf8, const TextStyle& style, Rect world, float layoutWidth, Vec2 k)
    {
        if (style.color.a < kMinAlpha)
            return {};
        int pixelSize = int(std::lround(style.fontSize * k.y * m_scale));
        if (pixelSize < 1)
            return {};
        float wrapWidth = style.wrap ? layoutWidth : std::numeric_limits<float>::infinity();
        TextLayout layout = style.whole ? TextMeasure::reveal(*style.whole, utf8, style.fontSize, wrapWidth)
                                        : TextMeasure::layout(utf8, style.fontSize, wrapWidth);
        Vec2 fraction = alignmentFractions(style.alignment);
        float lineHeight = layout.lineHeight * k.y * m_scale;
        float top = (world.y + (world.height - layout.height * k.y) * fraction.y) * m_scale;
        float anchor = (world.x + world.width * fraction.x) * m_scale;
        Rect area = visibleArea();
        Vec2 end {anchor, top};
        for (std::size_t i = 0; i < layout.lines.size(); ++i) {
            float lineTop = top + float(i) * lineHeight;
            if (lineTop >= area.y + area.height)
                break;
            const TextLine& line = layout.lines[i];
            // Measured at the drawn size, which the scaled canvas size only approximates.
            float width = TextMeasure::layout(line.text, pixelSize, 0).width;
            // Start-aligned lines of a right-to-left paragraph start at the right.
            float fx = line.rightToLeft && fraction.x == 0 ? 1 : fraction.x;
            float lineAnchor = line.rightToLeft && fraction.x == 0 ? (world.x + world.width) * m_scale : anchor;
            end = {lineAnchor + (1 - fx) * width, lineTop};
            if (line.text.empty() || lineTop + lineHeight <= area.y)
                continue;
            DrawCommand c;
            c.kind = DrawCommand::Kind::Text;
            c.rect = {lineAnchor - fx * width, lineTop, width, lineHeight};
            c.color = style.color;
            c.align = fx;
            c.pixelSize = pixelSize;
            c.text = line.text;
            c.rightToLeft = line.rightToLeft;
            add(std::move(c));
        }
        return end;
    }

    void drawField(const InputField& field, Rect world, Vec2 k)
    {
        const Label* own = fieldTextLabel(field.object());
        Rect area;
        float layoutWidth;
        TextStyle style;
        if (own && own->object().activeSelf()) {
            auto* rt = own->getComponent<RectTransform>();
            if (!rt)
                return;
            area = rt->worldRect();
            layoutWidth = rt->rect().width;
            style = {own->fontSize, own->alignment, own->color.withAlpha(own->drawnAlpha()), false};
        } else {
            area = {world.x + kFieldInset * k.x, world.y + kFieldInset * k.y, world.width - 2 * kFieldInset * k.x,
                    world.height - 2 * kFieldInset * k.y};
            layoutWidth = area.width / k.x;
            style.color = style.color.withAlpha(CanvasGroup::effectiveAlpha(field.object()));
        }
        style.wrap = false;
        std::string shown = field.displayText();
        if (field.text().empty() && !field.focused())
            style.color.a *= kPlaceholderAlpha;

        // A full field shows its count at its end while it is edited, so a player whose
        // typing stops sees why; the text keeps the rest of the box.
        if (field.focused() && field.full()) {
            std::string count = std::to_string(field.characterLimit) + "/" + std::to_string(field.characterLimit);
            TextStyle counter = style;
            counter.fontSize = std::max(12, style.fontSize * 3 / 5);
            counter.alignment = TextAlign(int(style.alignment) / 3 * 3 + 2); // end of the same row
            counter.color.a *= kCounterAlpha;
            text(count, counter, area, layoutWidth, k);
            float room = TextMeasure::layout(count, counter.fontSize, 0).width + kFieldInset;
            area.width = std::max(0.f, area.width - room * k.x);
            layoutWidth = std::max(0.f, layoutWidth - room);
        }
        // Not being edited, a text wider than the field shows its start and an ellipsis.
        if (!field.focused() && !field.text().empty() &&
            TextMeasure::layout(shown, style.fontSize, 0).width > layoutWidth)
            shown = withEllipsis(shown, style.fontSize, layoutWidth);

        Rect areaPx = scaled(area, m_scale);
        Rect clip = areaPx.intersect(visibleArea());
        if (clip.width <= 0 || clip.height <= 0)
            return;
        std::optional<Rect> outer = m_clip;
        setClip(clip);
        // A text wider than the field shows its end, where typing happens.
        int pixelSize = int(std::lround(style.fontSize * k.y * m_scale));
        float widthPx = pixelSize > 0 ? TextMeasure::layout(shown, pixelSize, 0).width : 0;
        if (field.focused() && widthPx > areaPx.width) {
            float overflow = widthPx - areaPx.width;
            area.x -= overflow / m_scale;
            style.alignment = TextAlign(int(style.alignment) / 3 * 3); // start-aligned rows
        }
        Vec2 end = text(shown, style, area, layoutWidth, k);
        if (field.focused() && std::fmod(m_engine.clock().time(), kCaretPeriod) < kCaretPeriod / 2) {
            float lineHeight = TextMeasure::lineHeight(style.fontSize) * k.y * m_scale;
            if (shown.empty()) {
                Vec2 fraction = alignmentFractions(style.alignment);
                end = {(area.x + area.width * fraction.x) * m_scale,
                       (area.y + (area.height - TextMeasure::lineHeight(style.fontSize) * k.y) * fraction.y) * m_scale};
            }
            DrawCommand caret;
            caret.kind = DrawCommand::Kind::Fill;
            caret.color = style.color;
            float width = std::max(2.f, std::round(2 * m_scale));
            caret.rect = {std::min(end.x + 1, clip.x + clip.width - width), end.y + lineHeight * 0.08f, width,
                          lineHeight * 0.84f};
            // Its blinking keeps time by itself; where typing moves it, the changed
            // text beside it is painted, and it with it.
            caret.decoration = true;
            add(std::move(caret));
        }
        setClip(outer);
    }

    void drawSlider(const Slider& slider, const Image* track, Rect px)
    {
        float alpha = track ? track->drawnAlpha() : CanvasGroup::effectiveAlpha(slider.object());
        Color tint = slider.stateTint();
        Color base = track ? track->color : kTrackColor;
        if (!track) {
            DrawCommand c;
            c.rect = px;
            c.color = multiply(base.withAlpha(alpha), tint);
            add(std::move(c));
        }
        float t = clamp01(slider.normalizedValue());
        DrawCommand fill;
        fill.rect = {px.x, px.y, px.width * t, px.height};
        fill.color = multiply(mix(base, Color::white(), 0.5f).withAlpha(alpha), tint);
        add(std::move(fill));
        // A slider with children draws its own handle.
        if (!slider.object().children().empty())
            return;
        float diameter = px.height * 1.6f;
        DrawCommand handle;
        handle.kind = DrawCommand::Kind::Disc;
        handle.rect = {px.x + px.width * t - diameter / 2, px.y + px.height / 2 - diameter / 2, diameter, diameter};
        handle.color = multiply(kHandleColor.withAlpha(alpha), tint);
        add(std::move(handle));
    }

    void drawToggle(const Toggle& toggle, const Image* box, Rect px)
    {
        float alpha = box ? box->drawnAlpha() : CanvasGroup::effectiveAlpha(toggle.object());
        Color tint = toggle.stateTint();
        if (!box) {
            DrawCommand c;
            c.rect = px;
            c.color = multiply(kBoxColor.withAlpha(alpha), tint);
            add(std::move(c));
        }
        // A toggle with children shows its own check mark.
        if (!toggle.isOn() || !toggle.object().children().empty())
            return;
        float inset = std::min(px.width, px.height) * 0.22f;
        DrawCommand check;
        check.rect = {px.x + inset, px.y + inset, px.width - 2 * inset, px.height - 2 * inset};
        check.color = multiply(kCheckColor.withAlpha(alpha), tint);
        add(std::move(check));
    }

    Engine& m_engine;
    DrawList m_list;
    Rect m_screen;
    std::optional<Rect> m_clip;
    float m_scale = 1;
};

} // namespace

DrawList buildDrawList(Engine& engine) { return Builder(engine).build(); }

void addPictureNames(DrawList& list)
{
    constexpr float kPad = 6;
    const int pixelSize = std::max(14, int(list.screenSize.y / 40));
    std::vector<DrawCommand> plates;
    for (const auto& c : list.commands) {
        if (c.kind != DrawCommand::Kind::Picture || !c.picture || c.picture->name().empty())
            continue;
        const std::string& name = c.picture->name();
        const float width = TextMeasure::layout(name, pixelSize, 0).width;
        const float height = TextMeasure::lineHeight(pixelSize);
        const float x = std::max(0.0f, c.rect.x), y = std::max(0.0f, c.rect.y);
        DrawCommand plate;
        plate.kind = DrawCommand::Kind::Fill;
        plate.rect = {x, y, width + 2 * kPad, height + kPad};
        plate.color = {0, 0, 0, 0.7f};
        plates.push_back(plate);
        DrawCommand label;
        label.kind = DrawCommand::Kind::Text;
        label.rect = {x + kPad, y + kPad / 2, width, height};
        label.color = {1, 0.95f, 0.6f, 1};
        label.pixelSize = pixelSize;
        label.text = name;
        plates.push_back(std::move(label));
    }
    // Clipping set by the list's last scroll view must not cut the plates short.
    DrawCommand unclip;
    unclip.kind = DrawCommand::Kind::Clip;
    unclip.clipped = false;
    if (!plates.empty())
        list.commands.push_back(unclip);
    for (auto& p : plates)
        list.commands.push_back(std::move(p));
}

} // namespace engine
