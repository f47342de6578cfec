// The background loader of an album's previews: the album's last photo is
// collected first, and a clear stops a running pass before its next photo
// and keeps nothing of it, not even the picture being made meanwhile.

#include "browse/background_thumb_loader.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

using browse::BackgroundThumbLoader;

platform::Asset asset(const std::string& name) { return {"/album/" + name + ".jpg", "JPG", {}}; }

std::vector<platform::Asset> album(const std::string& prefix, int count)
{
    std::vector<platform::Asset> assets;
    for (int i = 0; i < count; ++i)
        assets.push_back(asset(prefix + std::to_string(i)));
    return assets;
}

/// Makes a picture of `side` pixels square for every asset and notes which;
/// while held, the first picture waits until let go.
class Maker {
public:
    BackgroundThumbLoader::Maker function()
    {
        return [this](const platform::Asset& a, double side) {
            std::unique_lock lock(m_mutex);
            m_made.push_back(a.path.stem().string());
            m_changed.notify_all();
            m_changed.wait(lock, [&] { return !m_held; });
            const int s = static_cast<int>(side);
            return ui::Image::fromRGBA(s, s, std::vector<std::uint8_t>(static_cast<std::size_t>(s) * s * 4, 128));
        };
    }
    void hold() { m_held = true; }
    void letGo()
    {
        const std::lock_guard lock(m_mutex);
        m_held = false;
        m_changed.notify_all();
    }
    void waitForFirst()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_made.empty(); });
    }
    std::vector<std::string> made()
    {
        const std::lock_guard lock(m_mutex);
        return m_made;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_made;
    bool m_held = false;
};

/// A pass over `assets` at 100 pixels, held at its first photo while
/// `meanwhile` runs, then let go and run to its end.
void whileTheFirstIsMade(BackgroundThumbLoader& loader, Maker& maker, const std::vector<platform::Asset>& assets,
                         const std::function<void()>& meanwhile)
{
    maker.hold();
    loader.addAssets(assets, 100);
    maker.waitForFirst();
    meanwhile();
    maker.letGo();
    loader.waitUntilIdle();
}

TEST(BackgroundThumbLoader, CollectsTheAlbumsLastPhotoFirstAtTheSideAskedFor)
{
    Maker maker;
    BackgroundThumbLoader loader(maker.function());
    loader.addAssets(album("p", 4), 200);
    loader.waitUntilIdle();
    EXPECT_EQ(maker.made(), (std::vector<std::string>{"p3", "p2", "p1", "p0"}));
    std::vector<std::string> held;
    for (const platform::Asset& a : loader.assets())
        held.push_back(a.path.stem().string());
    EXPECT_EQ(held, (std::vector<std::string>{"p3", "p2", "p1", "p0"}));
    for (const platform::Asset& a : album("p", 4)) {
        const ui::Image image = loader.getImageForAsset(a, 200);
        ASSERT_FALSE(image.isNull()) << a.path;
        EXPECT_EQ(image.pixelSize().width, 200);
        EXPECT_TRUE(loader.getImageForAsset(a, 400).isNull()) << "a tile of another size makes its own";
    }
    EXPECT_TRUE(loader.getImageForAsset(asset("stranger"), 200).isNull());
}

TEST(BackgroundThumbLoader, AClearDuringAPassStopsItBeforeTheNextPhotoAndKeepsNothing)
{
    Maker maker;
    BackgroundThumbLoader loader(maker.function());
    whileTheFirstIsMade(loader, maker, album("a", 5), [&] { loader.clearData(); });
    EXPECT_EQ(maker.made(), std::vector<std::string>{"a4"}) << "the pass went on after the clear";
    for (const platform::Asset& a : album("a", 5))
        EXPECT_TRUE(loader.getImageForAsset(a, 100).isNull()) << a.path << " outlived the clear";
    EXPECT_TRUE(loader.assets().empty());

    // The next album is collected from its own start.
    loader.addAssets(album("b", 2), 100);
    loader.waitUntilIdle();
    EXPECT_EQ(maker.made(), (std::vector<std::string>{"a4", "b1", "b0"}));
    EXPECT_FALSE(loader.getImageForAsset(asset("b0"), 100).isNull());
    EXPECT_TRUE(loader.getImageForAsset(asset("a4"), 100).isNull());
}

TEST(BackgroundThumbLoader, PhotosAddedDuringAPassAreCollectedByIt)
{
    Maker maker;
    BackgroundThumbLoader loader(maker.function());
    whileTheFirstIsMade(loader, maker, album("a", 2), [&] { loader.addAssets(album("b", 2), 100); });
    EXPECT_EQ(maker.made(), (std::vector<std::string>{"a1", "a0", "b1", "b0"}));
    for (const std::string name : {"a0", "a1", "b0", "b1"})
        EXPECT_FALSE(loader.getImageForAsset(asset(name), 100).isNull()) << name;
}

}  // namespace
