import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls
import Corvanta.Settings

// The disclaimer and privacy page ("/mine/disclaimer"): fixed text in the order it must be read.
SettingsPage {
    id: page

    required property SettingsHub hub

    objectName: "disclaimerView"
    eyebrow: "Disclaimer & Privacy"
    title: "免责声明与隐私"

    onBackRequested: page.hub.navigate("/mine")

    Rectangle {
        objectName: "disclaimerNote"
        radius: Theme.radiusMedium
        color: Theme.primarySoft
        implicitHeight: noteText.implicitHeight + 28
        Layout.fillWidth: true
        Accessible.role: Accessible.Note
        Accessible.name: "请知悉：" + noteText.body

        Label {
            id: noteText

            readonly property string body: "科梵达（Corvanta）为消费级健身产品，本页为产品与服务的统一使用说明，请在使用前完整阅读。"

            x: 16
            y: 14
            width: parent.width - 32
            text: "<b>请知悉：</b>" + body
            textFormat: Text.StyledText
            color: Theme.ink
            wrapMode: Text.Wrap
        }
    }

    Repeater {
        model: [
            {
                title: "产品定位说明",
                lead: "科梵达为纯消费级居家主动训练产品，面向个人日常健身锻炼场景，不针对任何疾病或健康状态。",
                detail: "产品不包含医用器械功能，不提供疾病诊断类能力，无被动电机驱动；所有训练动作均由使用者主动发力完成。",
                small: true
            },
            {
                title: "主动发力与量力而行",
                lead: "全部设备仅支持使用者主动发力，对抗阻尼或阻力完成训练，不依赖任何外部动力。",
                detail: "训练过程中请量力而行、循序渐进；如训练中感到明显不适（如头晕、胸闷或关节异常疼痛等），请立即停止训练并适当休息。",
                small: false
            },
            {
                title: "硬件声明",
                lead: "消费版硬件与固件不具备医用功能，仅用于日常健身场景的主动训练。",
                detail: "固件升级仅支持消费版设备；服务端会强制拦截非消费版固件的升级请求。请勿将本产品作为医用器械使用，或用于任何疾病相关的目的。",
                small: false
            },
            {
                title: "上门服务声明",
                lead: "上门服务为居家健身指导服务，属于健身服务范畴，而非医学服务。",
                detail: "服务人员仅提供健身动作指导与训练安排建议，不提供任何疾病诊断或健康建议。如有疾病史或健康疑虑，请咨询执业医师，并前往正规医院进行检查。",
                small: false
            },
            {
                title: "数据与隐私说明",
                lead: "训练数据仅用于个人统计与训练建议，不会向任何第三方出售或共享。",
                detail: "当前为演示环境：训练记录等数据仅保存在本机（IndexedDB / localStorage），不会上传网络。账号体系与云端同步功能待后端上线后开放，届时将同步更新相关说明。",
                small: false
            }
        ]

        delegate: SettingsCard {
            id: section

            required property var modelData
            required property int index

            objectName: "disclaimerSection" + index
            title: modelData.title

            Label {
                text: section.modelData.lead
                color: Theme.ink
                font.pixelSize: 15
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                text: section.modelData.detail
                color: section.modelData.small ? Theme.inkMuted : Theme.ink
                font.pixelSize: section.modelData.small ? 13 : 15
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
    }

    AppButton {
        objectName: "disclaimerHome"
        text: "返回我的"
        implicitHeight: 48
        Layout.fillWidth: true
        onClicked: page.hub.navigate("/mine")
    }
    Label {
        objectName: "disclaimerFootnote"
        text: page.hub.disclaimerFootnote
        color: Theme.inkMuted
        font.pixelSize: 12
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
}
