#pragma once

#include "opengl/glmenucontrols/gl_simple_menu.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/glutils/matrix4.h"

#include <vector>

class GLComboBox;

/// The drop-down list of a combo box. While it moves it is drawn in place;
/// once still it is drawn in the overlay pass, above every other element,
/// where it was last drawn in place.
class GLComboBoxMenu : public GLSimpleMenu {
public:
    explicit GLComboBoxMenu(GLComboBox* box);

    void undim() override;
    void dim() override;
    void render(double time) override;
    void renderOverlays(double time) override;
    void onMenuEvent(GLMenuEvent event, double a, double b) override;

private:
    [[nodiscard]] bool isMoving(double time) const;

    GLComboBox* m_box;
    Matrix4 m_projection{};
    Matrix4 m_modelView{};
};

/// A button that holds a choice among items and shows them, when touched,
/// in a list that unfolds upwards from it in one or several columns. Its
/// value is the index of the chosen item.
class GLComboBox : public GLCheckButtonWithValue {
public:
    GLComboBox(const std::string& name, int alignmentFlags, float x, float y, float width, float height);
    ~GLComboBox() override;

    PreLocalizedString& getCaption() override;
    void render(double now) override;
    void closeSubMenu() override { closeList(); }
    void openSubMenu() override { openList(); }
    void onEvent(GLElementEvent event, double a, double b) override;

    virtual void layoutItems();
    /// Takes ownership.
    virtual void addItem(GLSimpleElement* item);
    virtual void removeItem(GLSimpleElement* item);
    virtual void deleteAllItems();
    virtual void detachAllItems();
    [[nodiscard]] virtual int getItemCount() const { return m_list.getElementCount(); }
    [[nodiscard]] virtual GLSimpleElement* getItem(int index) const { return m_list.getElement(index); }
    [[nodiscard]] virtual GLSimpleElement* findItem(const std::string& name) const { return m_list.findElement(name); }
    [[nodiscard]] virtual int indexOfItem(const GLSimpleElement* item) const { return m_list.indexOf(item); }
    virtual void recomputeListHeight();
    virtual void setListBackground(int resourceIndex);
    virtual void setListCap(int resourceIndex);
    virtual void setListAngle(float radians);
    [[nodiscard]] virtual float getListAngle() const { return m_listAngle; }
    virtual void setItemGap(float gap);
    [[nodiscard]] virtual float getItemGap() const { return m_itemGap; }
    virtual void setItemsPerColumn(int count);
    [[nodiscard]] virtual int getItemsPerColumn() const { return m_itemsPerColumn; }
    [[nodiscard]] virtual bool isOpen() const { return m_open; }
    virtual void openList();
    virtual void closeList();
    [[nodiscard]] virtual bool isAutoClose() const { return m_autoClose; }
    virtual void setAutoClose(bool autoClose) { m_autoClose = autoClose; }
    [[nodiscard]] virtual bool isAutoHint() const { return m_autoHint; }
    /// On: the items show no tooltips and the box's caption names the chosen item.
    virtual void setAutoHint(bool autoHint);
    virtual void drawListBackground();

    [[nodiscard]] float getListHeight() const { return m_listHeight; }
    [[nodiscard]] GLComboBoxMenu& list() { return m_list; }

private:
    struct ListTexture {
        GLuint texture = 0;
        float potWidth = 0;
        float potHeight = 0;
        float width = 0;
        float height = 0;
    };
    /// Closes the list on a choice and a touch elsewhere.
    class ComboBoxEventListener : public MenuEventListener {
    public:
        void onMenuEvent(GLMenu* menu, GLMenuEvent event, double a, double b) override;
    };
    void takeListTexture(ListTexture& record, int resourceIndex);
    void releaseListTexture(ListTexture& record);
    void queueSlide(bool opening);

    ListTexture m_listBackground;
    ListTexture m_listCap;
    float m_listHeight = 0;
    float m_listAngle = 0;
    float m_itemGap = 0;
    GLComboBoxMenu m_list;
    bool m_open = false;
    int m_itemsPerColumn = 0;
    bool m_autoClose = true;
    bool m_autoHint = false;
    ComboBoxEventListener m_listListener;
};

/// A combo box whose items are check buttons of which one is the chosen one.
class GLComboBoxWithCheckButton : public GLComboBox, public ElementEventListener {
public:
    using GLComboBox::GLComboBox;

    void setState(int state) override;
    void addItem(GLSimpleElement* item) override;
    virtual void onItemEvent(GLSimpleElement* element, GLElementEvent event);
    void onElementEvent(GLSimpleElement* element, GLElementEvent event, double, double) override
    {
        onItemEvent(element, event);
    }

    [[nodiscard]] GLCheckButton* chosenItem() const { return m_chosen; }

private:
    GLCheckButton* m_chosen = nullptr;
};

/// Combo boxes of which only one keeps its list open. Not owning.
class GLGroupComboBox : public ElementEventListener {
public:
    ~GLGroupComboBox() override;
    void onElementEvent(GLSimpleElement* element, GLElementEvent event, double a, double b) override;
    virtual void addElement(GLSimpleElement* element);
    virtual void removeElement(GLSimpleElement* element);
    virtual void clear();

private:
    std::vector<GLSimpleElement*> m_members;
};
