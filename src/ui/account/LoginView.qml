import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls
import Corvanta.Account

// "/auth/login": signing in with phone and password.
AuthPage {
    id: page

    required property LoginViewModel model

    heading: "登录科梵达"
    line: "同步训练数据 · 订单与服务统一管理"

    function submit() {
        page.model.submit(phone.text, password.text);
    }

    Component.onCompleted: phone.input.forceActiveFocus()

    AuthField {
        id: phone
        objectName: "loginPhone"
        label: "手机号"
        telephone: true
        maxLength: 11
        placeholder: "请输入 11 位手机号"
        onAccepted: page.submit()
    }
    AuthField {
        id: password
        objectName: "loginPassword"
        label: "密码"
        secret: true
        maxLength: 64
        placeholder: "请输入密码（至少 6 位）"
        onAccepted: page.submit()
    }
    AuthErrorBox {
        objectName: "authError"
        text: page.model.errorText
    }
    AppButton {
        objectName: "loginSubmit"
        text: page.model.submitText
        tone: "primary"
        enabled: !page.model.submitting
        Layout.fillWidth: true
        onClicked: page.submit()
    }
    RowLayout {
        spacing: 4
        Label {
            text: "还没有账号？"
            color: Theme.inkMuted
            font.pixelSize: 14
        }
        TextLink {
            objectName: "registerLink"
            text: "立即注册"
            onClicked: page.model.open("/auth/register")
        }
    }
    Label {
        text: "注册即表示同意《免责声明与隐私说明》"
        color: Theme.inkMuted
        font.pixelSize: 12
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    TextLink {
        objectName: "guestLink"
        text: "先逛逛，暂不登录 →"
        onClicked: page.model.open("/devices")
    }
}
