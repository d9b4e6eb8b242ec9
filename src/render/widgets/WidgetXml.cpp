/*
 * Builds widgets from XML layouts. loadXmlFile finds the document and hands its root element to
 * loadFromXml, which reads an optional template, then the attributes, properties and children;
 * each child repeats this for its own element. A template leads back into loadXmlFile, so a
 * per-thread LoadState carries the depth and the open files through the recursion and stops
 * runaway nesting and circular includes. setXmlFile and resetXmlState only mark a load as due;
 * loadPendingXml carries it out.
 */
#include "render/widgets/Widget.h"

#include "core/app/Application.h"
#include "core/app/FactoryRegistry.h"
#include "core/geom/Geometry.h"
#include "core/text/NumberReader.h"
#include "core/text/NumberUtils.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/text/XmlReaders.h"
#include "render/widgets/Anchor.h"
#include "render/widgets/ConditionExpression.h"
#include "render/widgets/WidgetXmlSymbolResolver.h"
#include "render/widgets/XmlDocumentCache.h"

#include <tinyxml.h>

#include <algorithm>

namespace {

// Widgets nested deeper than this, counting the levels that templates add, are refused:
// loading recurses once per level.
constexpr int kMaxWidgetDepth = 64;

struct LoadState {
    int depth = 0;
    std::vector<std::string> files; // the layout files being read, outermost first
};

LoadState& loadState()
{
    thread_local LoadState state;
    return state;
}

// Lowers the depth again on every way out of loadFromXml. It cannot be copied, because a copy
// would count down twice.
class DepthScope {
public:
    DepthScope() { ++loadState().depth; }
    ~DepthScope() { --loadState().depth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
};

const char* attr(const TiXmlElement* element, const char* name)
{
    return element->Attribute(name);
}

// A refused number names the layout, the widget and the attribute, and keeps the fallback.
template <typename T>
T attrNumber(const std::string& basePath, const std::string& widget, const char* name, const char* text, T fallback)
{
    return readNumberOr<T>(text, fallback, {basePath, widget + " " + name});
}

// Only the exact texts "1" and "true" count; a missing attribute or "TRUE" reads as false.
bool readFlag(const char* text)
{
    return text && (std::string(text) == "1" || std::string(text) == "true");
}

} // namespace

std::unique_ptr<Widget> Widget::createChildByTag(const FactoryRegistry& registry, const std::string& tag)
{
    return createByName<Widget>(registry, tag);
}

void Widget::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    if (!element)
        return;
    LoadState& state = loadState();
    // Checked before this level is counted, so 64 levels are read and the next is refused. A
    // template takes a level of its own while it is read, although it fills the same widget.
    if (state.depth >= kMaxWidgetDepth) {
        ofLog(OF_ERROR, "Layout %s: widget <%s> is nested more than %d deep; it and its children are not read.",
              basePath.c_str(), element->Value(), kMaxWidgetDepth);
        return;
    }
    DepthScope scope;

    // The template is read first and into this same widget, so attributes on the element override
    // it and the element's children are added after the template's.
    if (const char* xml = attr(element, "xml"))
        loadXmlFile(resolvePath(basePath, xml));
    // Set after the template, whose own load stored its file name here.
    m_sourceFile = basePath;
    readAttributes(basePath, element);
    loadXml(element); // the "Properties" children; the store is cleared first
    readChildren(basePath, element);
}

void Widget::readAttributes(const std::string& basePath, const TiXmlElement* element)
{
    // Read first because the messages about bad numbers below quote m_name.
    if (const char* name = attr(element, "name"))
        m_name = name;

    // Starts from the current rect, so an attribute that is absent or refused keeps the value a
    // template gave.
    ofRectangle rect = m_rect;
    if (const char* x = attr(element, "x"))
        rect.x = attrNumber(basePath, m_name, "x", x, rect.x);
    if (const char* y = attr(element, "y"))
        rect.y = attrNumber(basePath, m_name, "y", y, rect.y);
    if (const char* width = attr(element, "width"))
        rect.width = attrNumber(basePath, m_name, "width", width, rect.width);
    if (const char* height = attr(element, "height"))
        rect.height = attrNumber(basePath, m_name, "height", height, rect.height);
    if (const char* scale = attr(element, "scale"))
        setScale(attrNumber(basePath, m_name, "scale", scale, getScale().x));
    m_originalRect = rect;
    setRect(rect);
    m_originalScale = getScale();

    const char* centerX = attr(element, "center_x");
    const char* centerY = attr(element, "center_y");
    // Needs both coordinates; one alone is ignored. The z of 0 differs from
    // WidgetTransform::kAutoPivot and so marks the pivot as fixed.
    if (centerX && centerY)
        setPivot(ofPoint(attrNumber(basePath, m_name, "center_x", centerX, getPivot().x),
                         attrNumber(basePath, m_name, "center_y", centerY, getPivot().y), 0.0f));

    if (const char* visible = attr(element, "visible"))
        setVisible(attrNumber(basePath, m_name, "visible", visible, m_hidden ? 0 : 1) != 0);
    // These two flags, the anchor and the clip mode are reset when their attribute is missing, so
    // a template's values for them do not carry over.
    m_intermediate = readFlag(attr(element, "intermediate"));
    m_replaceable = readFlag(attr(element, "replaceable"));
    if (const char* additive = attr(element, "additive_blending"))
        m_additiveBlending = readFlag(additive);
    if (const char* color = attr(element, "color"))
        setColor(parseHexOr(color, 0xFFFFFFFFu, {basePath, m_name + " color"}));
    if (const char* rotation = attr(element, "rotation"))
        setRotation(Angle::fromDegrees(attrNumber(basePath, m_name, "rotation", rotation, getRotation().degrees())));
    // Comes after "visible", so a non-zero debug hides the widget even with visible="1".
    if (const char* debug = attr(element, "debug"); debug && attrNumber(basePath, m_name, "debug", debug, 0) != 0)
        setVisible(false);
    const char* anchorName = attr(element, "anchor");
    m_anchor = anchorName ? parseAnchor(anchorName) : anchor::kNone;
    // Anything but "v" means horizontal; arrangeChildren uses this as its flow axis.
    if (const char* direction = attr(element, "align_direction"))
        m_horizontalFlow = std::string(direction) != "v";
    if (const char* preload = attr(element, "preload"))
        m_preloadList = ofSplitString(preload, ",");
    if (const char* showIf = attr(element, "show_if"))
        m_showIf = showIf;

    m_clipMode = kClipNone;
    if (const char* clip = attr(element, "clip")) {
        // A clip of 0 switches clipping off for the subtree, while no clip attribute leaves the
        // parent's clip alone. Any other number, or one that cannot be read, clips to clip_rect if
        // given and else to the bounds. A clip_rect without clip is not looked at.
        if (attrNumber(basePath, m_name, "clip", clip, 1) == 0) {
            m_clipMode = kClipOff;
        } else if (const char* clipRect = attr(element, "clip_rect")) {
            if (std::string(clipRect) == "screen") {
                m_clipMode = kClipScreen;
            } else {
                m_clipMode = kClipRect;
                m_clipRect = parseRect(clipRect, {basePath, m_name + " clip_rect"});
            }
        } else {
            m_clipMode = kClipBounds;
        }
    }
}

void Widget::readChildren(const std::string& basePath, const TiXmlElement* element)
{
    const FactoryRegistry& registry = FactoryRegistry::instance();
    for (const TiXmlElement* childElement = element->FirstChildElement(); childElement;
         childElement = childElement->NextSiblingElement()) {
        // Tested before anything is created, so a false condition skips the whole subtree. The
        // resolver is bound to the parent, as the child does not exist yet.
        if (const char* createIf = attr(childElement, "create_if")) {
            WidgetXmlSymbolResolver resolver(this);
            const std::string owner = getPath() + " <" + childElement->ValueStr() + ">";
            if (!evaluateConditionOrFalse(createIf, &resolver, basePath, owner, "create_if"))
                continue;
        }
        std::unique_ptr<Widget> child = createChildByTag(registry, childElement->ValueStr());
        // An element for which no widget can be created is passed over with everything below it.
        if (!child)
            continue;
        const int z = getAttrInt(childElement, "z", kDefaultZ);
        // The child reads its whole subtree before it is added here, so its own children are in
        // place by then.
        child->loadFromXml(basePath, childElement);
        addOwnedChild(std::move(child), z, false);
    }
    // Runs once after the loop, even for an element without children, with no child to add and the
    // flag that the loop passes as false set to true.
    addChild(nullptr, kDefaultZ, true);
}

void Widget::loadXmlFile(const std::string& name)
{
    if (name.empty())
        return;
    // One spelling per file, so that "./a.xml" inside a.xml is known as a.xml.
    const std::string file = resolvePath(std::string(), name);
    LoadState& state = loadState();
    // Only files still being read are compared, so siblings may share a template. If a.xml uses
    // b.xml and b.xml uses a.xml, the list holds both when a.xml comes up again, and that copy is
    // refused.
    if (std::find(state.files.begin(), state.files.end(), file) != state.files.end()) {
        ofLog(OF_ERROR, "Layout %s includes itself (through %s); the inner copy is not read.", name.c_str(),
              state.files.back().c_str());
        m_xmlLoaded = false;
        return;
    }
    Application* application = Application::instance();
    // The aspect path serves only to fetch the document; the include check and relative paths keep
    // using the plain name.
    const std::string path = application ? application->aspectPath(file) : file;
    TiXmlDocument* document = XmlDocumentCache::instance().get(path);
    const TiXmlElement* root = document ? document->RootElement() : nullptr;
    if (!root) {
        ofLog(OF_ERROR, "file: %s is empty or there is no such file", name.c_str());
        m_xmlLoaded = false;
        return;
    }
    state.files.push_back(file);
    loadFromXml(file, root);
    state.files.pop_back();
    // Set last because a template named on the root element loads into this same widget and writes
    // the flag too; the outer file has the final word.
    m_xmlLoaded = true;
}

void Widget::setXmlFile(const std::string& name)
{
    // Setting the same name again does not reload the file; resetXmlState is the way to ask for
    // that.
    if (name == m_xmlFile)
        return;
    m_xmlFile = name;
    m_resourcesUnloaded = true;
    m_xmlLoaded = false;
    m_xmlLoadPending = true;
}

void Widget::loadPendingXml()
{
    if (!m_xmlLoadPending || m_xmlFile.empty())
        return;
    loadXmlFile(m_xmlFile);
    // Cleared after a failed load too, so a missing file is not tried again on every call;
    // m_xmlLoaded tells how it went.
    m_xmlLoadPending = false;
}

// Sets the same flags as setXmlFile but keeps the name, so the next loadPendingXml reads the same
// file again.
void Widget::resetXmlState()
{
    m_resourcesUnloaded = true;
    m_xmlLoaded = false;
    m_xmlLoadPending = true;
}
