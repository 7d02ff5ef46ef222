import QtQuick

// The shadow under a top bar (a bar of elevation 4), drawn as a plain
// gradient. Material's own bar draws it by rendering the bar into a layer
// and blurring three copies of it with a shader: render passes and shader
// pipelines that the window's first frame waits for, most of all on a
// software OpenGL. The stops are the rows of that shadow, sampled one pixel
// apart: the two look the same.
Rectangle {
    implicitHeight: 10
    gradient: Gradient {
        GradientStop { position: 0.05; color: Qt.rgba(0, 0, 0, 0.28) }
        GradientStop { position: 0.15; color: Qt.rgba(0, 0, 0, 0.228) }
        GradientStop { position: 0.25; color: Qt.rgba(0, 0, 0, 0.168) }
        GradientStop { position: 0.35; color: Qt.rgba(0, 0, 0, 0.116) }
        GradientStop { position: 0.45; color: Qt.rgba(0, 0, 0, 0.08) }
        GradientStop { position: 0.55; color: Qt.rgba(0, 0, 0, 0.052) }
        GradientStop { position: 0.65; color: Qt.rgba(0, 0, 0, 0.032) }
        GradientStop { position: 0.75; color: Qt.rgba(0, 0, 0, 0.016) }
        GradientStop { position: 0.85; color: Qt.rgba(0, 0, 0, 0.008) }
        GradientStop { position: 1.0; color: "transparent" }
    }
}
