#pragma once

class Mass;
class MassDude;
class Spring;

// The building rules: the player picks up a free ball near the pointer, drags it with a
// live preview, and on release it becomes a new tower node joined to the two nearest
// masses, a strut between them, or it is let go and falls.
class TowerBuilder {
public:
    static constexpr float pickRadius = 0.55f;      // meters from the pointer to a ball's centre
    static constexpr float maxNodeSpring = 3.0f;    // longest spring of a new node, meters
    static constexpr float maxStrut = 6.0f;         // longest strut, meters
    static constexpr float builtStiffness = 90.0f;  // of every spring the player makes
    static constexpr int squeakCount = 16;          // sounds 0..15
    static constexpr int winCount = 13;             // sounds 16..28
    static constexpr int firstWin = 16;

    static TowerBuilder& instance();

    // Every pointer motion: refreshes the selection, moves a held ball and its preview.
    void updateDrag(float x, float y, bool leftDown);
    // Every button event of play (and every release): pick up, or end a drag.
    void handleButton(float x, float y, bool leftPressed, bool isPress);
    // Ends a drag without building: the held ball, if any, is let go where it is.
    void letGo();

    MassDude* heldDude = nullptr;      // the ball being dragged; owned by the swarm
    Spring* previewSpring1 = nullptr;  // owned by the tower's springs while it exists
    Spring* previewSpring2 = nullptr;

private:
    TowerBuilder() = default;
    void pickUp(float x, float y);
    void release(float x, float y);
    void attachNode(float x, float y);
    void previewNode(Mass* m1, Mass* m2);
    void previewStrut(Mass* m1, Mass* m2);
    void previewNothing();
    // Drops a hidden preview, or makes it a real spring at its current length.
    static void settle(Spring* preview);
    Spring* makePreview(Mass* end, MassDude* ball);
};
