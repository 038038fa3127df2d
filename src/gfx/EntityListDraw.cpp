// Sprites and drawing of the two tower lists.
#include "gfx/Sprite.h"
#include "gfx/SpriteBatch.h"
#include "physics/EntityList.h"

namespace {

template <class T>
void drawElements(const std::vector<T*>& elements)
{
    Sprite::beginBatch();
    SpriteBatch batch;
    for (T* element : elements)
        element->drawIn(batch);
    batch.finish();
    Sprite::endBatch();
}

}  // namespace

template <>
void EntityList<Mass>::loadSprite()
{
    sprite = Sprite::build("./res/images/mass_shinyball.tga");
    // Masses added before the picture was read, such as the start-up tower's, take it now.
    for (Mass* m : elements)
        m->setSprite(sprite);
}

template <>
void EntityList<Spring>::loadSprite()
{
    sprite = Sprite::build("./res/images/spring_glurb.tga");
    for (Spring* s : elements)
        s->sprite = sprite;
}

template <>
void EntityList<Mass>::drawAll()
{
    drawElements(elements);
}

template <>
void EntityList<Spring>::drawAll()
{
    drawElements(elements);
}
