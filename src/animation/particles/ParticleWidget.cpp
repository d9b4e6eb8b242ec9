/*
 * Ties a particle effect to the widget life cycle: the XML or a setter supplies the file, loading
 * resources creates the effect, and update and drawContent drive it through the shared batched
 * renderer. In local mode particles follow the widget's transform; otherwise the emitters receive
 * its world position and drawing cancels the transform. A non-zero emit time makes the widget
 * temporary, so it marks itself for removal once the time is over and the effect has finished, or
 * when it is deactivated.
 */
#include "animation/particles/ParticleWidget.h"

#include "animation/ActionXml.h"
#include "animation/particles/ParticleEffect.h"
#include "animation/particles/ParticleRenderer.h"
#include "core/app/Application.h"
#include "core/text/StringUtils.h"
#include "render/gl/ofGraphics.h"
#include "render/widgets/WidgetServices.h"

#include <tinyxml.h>

ParticleWidget::ParticleWidget() : m_api(ParticleBatchedAPI::acquireShared())
{
}

ParticleWidget::ParticleWidget(const std::string& name) : Widget(name), m_api(ParticleBatchedAPI::acquireShared())
{
}

ParticleWidget::~ParticleWidget()
{
    // Members are destroyed after this body, so without the reset the effect would outlive this
    // widget's hold on the renderer.
    m_effect.reset();
    ParticleBatchedAPI::releaseShared();
}

void ParticleWidget::setEmitTime(float milliseconds)
{
    setEmitDuration(ZTime::fromMilliseconds(milliseconds));
}

void ParticleWidget::setEmitDuration(const ZTime& time)
{
    m_emitTime = time;
    // Setting a duration restarts the countdown, even in the middle of a run.
    m_emitTimeLeft = time;
    setOwnedByParent(true);
}

void ParticleWidget::setLocalPos(bool local)
{
    m_localpos = local;
    applyLocalPos();
}

void ParticleWidget::applyLocalPos()
{
    // Without an effect only the flag is kept; onLoadResources applies it once the emitters exist.
    if (!m_effect)
        return;
    for (auto& emitter : m_effect->emitters)
        emitter->posType = m_localpos ? 0 : 1;
}

void ParticleWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element) {
        ActionAttrReader reader(element);
        if (reader.has("file"))
            m_file = resolvePath(basePath, reader.getString("file", ""));
        if (reader.has("localpos"))
            m_localpos = reader.getInt("localpos", 1) != 0;
        // The pivot changes only when both coordinates are given; one alone is ignored.
        if (reader.has("center_x") && reader.has("center_y"))
            setPivot(ofPoint(reader.getFloat("center_x", 0.0f), reader.getFloat("center_y", 0.0f)));
    }
    const ofRectangle& rect = getRect();
    // Keeps the position but forces a size of 10 by 10, replacing any size the base class read.
    setRect(ofRectangle(rect.x, rect.y, 10.0f, 10.0f));
}

void ParticleWidget::onLoadResources(bool async)
{
    Widget::onLoadResources(async);
    if (m_file.empty())
        return;
    Application* app = Application::instance();
    const std::string path = app ? app->imageSetPath(m_file, 0) : m_file;
    // Runs within this call whatever async says. A failed load leaves a null effect, which the
    // other methods check for.
    m_effect = ParticleEffect::load(path, *m_api);
    applyLocalPos();
}

void ParticleWidget::onUnloadResources()
{
    m_effect.reset();
    Widget::onUnloadResources();
}

void ParticleWidget::setVisible(bool visible)
{
    Widget::setVisible(visible);
    // Each call with true drops the live particles, even if the widget was already visible.
    if (visible && m_effect)
        m_effect->clearParticles();
}

void ParticleWidget::onDeactivate()
{
    Widget::onDeactivate();
    if (m_emitTime != ZTime::zero) {
        onUnloadResources();
        markForRemoval();
    }
}

void ParticleWidget::update(const ZTime& dt)
{
    Widget::update(dt);
    if (isVisible() && m_effect) {
        if (!m_localpos) {
            const ofPoint origin = getWorldMatrix().apply(ofPoint(0.0f, 0.0f));
            for (auto& emitter : m_effect->emitters) {
                emitter->posX = origin.x;
                emitter->posY = origin.y;
            }
        }
        // The effect counts in hundredths of a second: a frame of 0.016 s passes 1.6.
        m_effect->update(static_cast<float>(dt.toSeconds() * 100.0));
        // The countdown stands still while the widget is hidden. With 500 ms and frames of 200 ms,
        // 300, 100 and then -100 remain, so the third update stops the effect.
        m_emitTimeLeft = m_emitTimeLeft - dt;
        if (m_emitTime > ZTime::zero && m_emitTimeLeft <= ZTime::zero && !m_effect->isFinished())
            m_effect->stop();
    }
    // Outside the visibility check, so a hidden widget whose time is up and whose effect has
    // finished is still removed.
    if (m_effect && m_emitTime > ZTime::zero && m_effect->isFinished() && m_emitTimeLeft <= ZTime::zero)
        markForRemoval();
}

void ParticleWidget::drawContent()
{
    if (m_effect) {
        if (!m_localpos) {
            // Undo the widget's own transform: particles hold world positions.
            const float k = widgetServices().getContentScale();
            // Only the translation is scaled, because the drawing matrix works in pixels: with k =
            // 2 a tx of 100 becomes 200.
            AffineTransform2D world = getWorldMatrix();
            world.tx *= k;
            world.ty *= k;
            ofPushMatrix();
            ofMultMatrix(world.inverted().toMatrix4().data());
        }
        ofPushStyle();
        // Queued quads are transformed by the matrix active at their flush, so they have to be
        // flushed before the pop below.
        m_effect->draw(*m_api, true);
        ofPopStyle();
        if (!m_localpos)
            ofPopMatrix();
    }
    Widget::drawContent();
}
