// Sprites and drawing of the two tower lists.
#include "gfx/Sprite.h"
#include "physics/EntityList.h"

namespace {

// Each element's draw runs between one beginBatch and endBatch pair, inside the sprite drawing
// state those draws need.
template <class T>
void drawElements(const std::vector<T*>& elements)
{
    Sprite::beginBatch();
    for (T* element : elements)
        element->draw();
    Sprite::endBatch();
}

}  // namespace

template <>
void EntityList<Mass>::loadSprite()
{
    // add gives this display list to each mass appended after this call.
    sprite = Sprite::build("./res/images/mass_shinyball.tga");
}

template <>
void EntityList<Spring>::loadSprite()
{
    sprite = Sprite::build("./res/images/spring_glurb.tga");
}

template <>
void EntityList<Mass>::drawAll()
{
    // Mass::draw is not virtual, so every element here draws through Mass::draw.
    drawElements(elements);
}

template <>
void EntityList<Spring>::drawAll()
{
    drawElements(elements);
}
