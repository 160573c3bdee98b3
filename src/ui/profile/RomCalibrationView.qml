import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls
import Corvanta.Profile

// The page at "/calibration": confirms the neutral pose, then measures the range of motion and saves
// it into the motion profile.
Item {
    id: view
    objectName: "romCalibrationView"

    required property CalibrationHub hub
    property int bottomSpace: 0
    readonly property RomCalibrationViewModel model: viewModel

    implicitHeight: column.implicitHeight + view.bottomSpace

    RomCalibrationViewModel {
        id: viewModel
        hub: view.hub
    }

    ColumnLayout {
        id: column
        width: view.width
        spacing: 0

        PageHeader {
            eyebrow: "个人活动范围"
            title: viewModel.heading
            Layout.fillWidth: true
        }

        ColumnLayout {
            spacing: 12
            Layout.fillWidth: true
            Layout.topMargin: 22
            Layout.leftMargin: Math.max(18, (view.width - 720) / 2)
            Layout.rightMargin: Math.max(18, (view.width - 720) / 2)

            // Qt 6.4's linter cannot see this file's ids from inside a component; they resolve at run time.
            // qmllint disable unqualified
            // A new guide each time the centre is asked for.
            Loader {
                active: viewModel.step === "center"
                visible: active
                Layout.fillWidth: true
                sourceComponent: CenterCalibrationGuide {
                    hub: view.hub
                    onCompleted: viewModel.centerConfirmed()
                }
            }
            // Created on the first switch, then kept (hidden) so accepted directions survive a renewed
            // centre confirmation.
            Loader {
                active: viewModel.panelCreated
                visible: viewModel.step === "range"
                Layout.fillWidth: true
                sourceComponent: RomCalibrationPanel {
                    hub: view.hub
                    active: viewModel.step === "range"
                    onCompleted: range => viewModel.save(range)
                    onCancelled: viewModel.leave()
                    onCenterRequired: viewModel.centerRequired()
                }
            }
            // qmllint enable unqualified
            Label {
                objectName: "calibrationError"
                visible: text.length > 0
                text: viewModel.error
                color: Theme.danger
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
        }
    }
}
