/*
 * Checks two promises of Image: the fill amount reads back within 0 to 1 whatever was set, and
 * adding an Image leaves its object with one RectTransform.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

TEST(ImageTest, FillAmountIsClampedToZeroToOne) {
    struct Case {
        float set;
        float read;
    };
    // NaN is the case a plain clamp misses: its comparisons are false, so std::clamp would hand it
    // back unchanged. Here it has to read as 0, while infinity reads as 1.
    const Case cases[] = {{0.0f, 0.0f},
                          {0.11f, 0.11f},
                          {1.0f, 1.0f},
                          {1.2f, 1.0f},
                          {-0.3f, 0.0f},
                          {std::numeric_limits<float>::infinity(), 1.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    Engine engine;
    auto& image = GameObject::create("bar").addComponent<Image>();
    // A new image starts full.
    EXPECT_FLOAT_EQ(image.fillAmount(), 1.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        image.setFillAmount(c.set);
        EXPECT_FLOAT_EQ(image.fillAmount(), c.read);
    }
}

TEST(ImageTest, AGraphicGetsARectTransform) {
    Engine engine;
    auto& o = GameObject::create("icon");
    auto& image = o.addComponent<Image>();
    EXPECT_NE(image.rectTransform(), nullptr);
    EXPECT_EQ(o.getComponents<RectTransform>().size(), 1u);
}
