import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls
import Corvanta.Account

// "/auth/register": a new account, signed in at once.
AuthPage {
    id: page

    required property RegisterViewModel model

    heading: "注册科梵达账号"
    line: "一个账号，同步全部训练数据"

    function submit() {
        page.model.submit(nickname.text, phone.text, password.text, confirmation.text);
    }

    Component.onCompleted: nickname.input.forceActiveFocus()

    AuthField {
        id: nickname
        objectName: "registerNickname"
        label: "昵称（选填）"
        maxLength: 20
        placeholder: "怎么称呼你？"
        onAccepted: page.submit()
    }
    AuthField {
        id: phone
        objectName: "registerPhone"
        label: "手机号"
        telephone: true
        maxLength: 11
        placeholder: "请输入 11 位手机号"
        onAccepted: page.submit()
    }
    AuthField {
        id: password
        objectName: "registerPassword"
        label: "设置密码"
        secret: true
        maxLength: 64
        placeholder: "至少 6 位，区分大小写"
        onAccepted: page.submit()
    }
    AuthField {
        id: confirmation
        objectName: "registerConfirmation"
        label: "确认密码"
        secret: true
        maxLength: 64
        placeholder: "再次输入密码"
        onAccepted: page.submit()
    }
    AuthErrorBox {
        objectName: "authError"
        text: page.model.errorText
    }
    AppButton {
        objectName: "registerSubmit"
        text: page.model.submitText
        tone: "primary"
        enabled: !page.model.submitting
        Layout.fillWidth: true
        onClicked: page.submit()
    }
    RowLayout {
        spacing: 4
        Label {
            text: "已有账号？"
            color: Theme.inkMuted
            font.pixelSize: 14
        }
        TextLink {
            objectName: "loginLink"
            text: "直接登录"
            onClicked: page.model.open("/auth/login")
        }
    }
    TextLink {
        objectName: "guestLink"
        text: "先逛逛，暂不登录 →"
        onClicked: page.model.open("/devices")
    }
}
